/*
 * Rebuilds one growth table at a time from the price store. build first checks that some stock has
 * prices, then inside one database transaction runs the table's delete, writes the new rows and
 * commits only when the writer finished without a cancel. The four history builds walk each code's
 * history through forEachHistory and turn it into GrowthRow values, which GrowthRowWriter binds
 * into prepared inserts. The beta build instead reads back whatever Week52Top2 holds in the
 * database. The recent builds count back from recentEnd, which is kept per builder unless setToday
 * gave a day. The free functions word the question before a build and the message after it.
 */
#include "core/studies/growth_builder.h"

#include <algorithm>
#include <functional>

#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/db/database_error.h"
#include "core/history/export_file.h"
#include "core/studies/growth_rows.h"

namespace quillon {
namespace {

// Indexed by GrowthBuild, so entry i clears what build i rewrites and the order must follow the
// enum. Both recent builds clear every year 888 row of Week52Top, so each one also removes the
// recent rows the other wrote.
const char* const kClear[] = {"delete from Week52Top", "delete from Week52Top where year=888",
                              "delete from Week52Top2", "delete from Week52Top where year=888",
                              "delete from Week52Top3"};

// Indexed by GrowthBuild in the same order, for the message after a build.
const char* const kBuildNames[] = {"月度增长", "最近增长", "60日增长", "最近120日增长", "贝塔"};

// The tables by the names the user knows them by (the database calls them Week52Top, its
// recent rows, Week52Top2 and Week52Top3).
const char* const kReplaced[] = {"将替换整个月度增长表", "将替换月度增长表里全部最近增长的行",
                                 "将替换整个六十日增长表", "将替换月度增长表里全部最近增长的行",
                                 "将替换整个贝塔表"};

// Only these two builds count their windows back from recentEnd, and only they carry a note.
bool IsRecent(GrowthBuild build) {
  return build == GrowthBuild::ShortRecent || build == GrowthBuild::LongRecent;
}

// The same day a month earlier, or that month's last day when it has no such day.
std::chrono::sys_days MonthBefore(std::chrono::sys_days day) {
  const std::chrono::year_month_day date(day);
  const std::chrono::year_month_day earlier = date - std::chrono::months(1);
  // year_month_day subtraction keeps the day, so going from a 31st into a 30-day month gives a
  // date that is not ok; that month's last day replaces it.
  if (earlier.ok()) return earlier;
  return std::chrono::year_month_day_last(earlier.year(),
                                          std::chrono::month_day_last(earlier.month()));
}

// An absent figure is bound as std::monostate rather than as a number.
SqlParam Value(const std::optional<double>& value) {
  return value ? SqlParam(*value) : SqlParam(std::monostate());
}

SqlParam Value(const std::optional<std::string>& value) {
  return value ? SqlParam(*value) : SqlParam(std::monostate());
}

// Whole rows in one statement each: the same rows the insert and its updates leave.
class GrowthRowWriter {
 public:
  // Both inserts are prepared once per writer and executed once per row. The column lists fix the
  // order in which the write methods must place their values.
  explicit GrowthRowWriter(AppDatabase& database)
      : week52Top_(database.prepare(
            "insert into Week52Top([code],[year],[month],[growth],[growthhalf],[growth2],"
            "[growth1year],[growth2year],[growth3year],[price1],[price2],[date1],[date2],"
            "[moneyavg],[moneyavgshort],[moneyavgmiddle])"
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")),
        week52Top2_(database.prepare(
            "insert into Week52Top2([code],[year],[month],[growth],[price1],[price2],[moneyavg],"
            "[moneyavgshort],[moneyavgmiddle])values(?,?,?,?,?,?,?,?,?)")) {}

  void writeWeek52Top(const GrowthRow& row) {
    // Values follow the column order of the prepared insert; year and month are widened to
    // std::int64_t for binding.
    values_.assign({row.code, std::int64_t{row.year}, std::int64_t{row.month}, Value(row.growth),
                    Value(row.growthhalf), Value(row.growth2), Value(row.growth1year),
                    Value(row.growth2year), Value(row.growth3year), Value(row.price1),
                    Value(row.price2), Value(row.date1), Value(row.date2), Value(row.moneyavg),
                    Value(row.moneyavgshort), Value(row.moneyavgmiddle)});
    week52Top_.execute(values_);
  }

  void writeWeek52Top2(const GrowthRow& row) {
    values_.assign({row.code, std::int64_t{row.year}, std::int64_t{row.month}, Value(row.growth),
                    Value(row.price1), Value(row.price2), Value(row.moneyavg),
                    Value(row.moneyavgshort), Value(row.moneyavgmiddle)});
    week52Top2_.execute(values_);
  }

 private:
  AppDatabase::Statement week52Top_;
  AppDatabase::Statement week52Top2_;
  SqlParams values_;  // one vector for every row
};

}  // namespace

// The windows end on today unless the index's last line falls before the same day a month earlier.
// For example, if today is the 15th and the last index line is the 14th of the month before, that
// line's day becomes the end and dataEnd is set. With no index history, or an empty one, today
// stands.
RecentEnd RecentWindowEnd(const PriceHistory* indexHistory, std::chrono::sys_days today) {
  if (indexHistory == nullptr || indexHistory->empty()) return {today, false};
  const std::chrono::sys_days last = DayOfDateNumber(indexHistory->back().date);
  if (last < MonthBefore(today)) return {last, true};
  return {today, false};
}

std::string RecentEndNote(const RecentEnd& end) {
  return end.dataEnd ? " (按数据最后日期 " + DateText(end.day) + " 计算)" : std::string();
}

std::string GrowthBuildQuestion(GrowthBuild build, const std::string& note) {
  // Indexes kReplaced by the enum value, so the array must keep the enum's order.
  return kReplaced[static_cast<int>(build)] + note + "。是否继续?";
}

std::string GrowthBuildMessage(GrowthBuild build, const GrowthBuildOutcome& outcome) {
  const char* name = kBuildNames[static_cast<int>(build)];
  switch (outcome.state) {
    case GrowthBuildOutcome::State::Done:
      return Format("%s已更新: 写入 %lld 行", name, outcome.rows) + outcome.note;
    case GrowthBuildOutcome::State::Cancelled:
      return Format("%s已取消, 表格保持原样", name);
    case GrowthBuildOutcome::State::Failed:
      break;
  }
  // Failed breaks out of the switch into this text, which includes the database's error.
  return Format("%s失败, 表格保持原样: %s", name, outcome.error.c_str());
}

// A day from setToday wins on every call and is never cached. Otherwise the index history is
// loaded on the first call only, and its result is kept in recentEnd_ for the builder's life.
RecentEnd GrowthTableBuilder::recentEnd() {
  if (today_) return {*today_, false};
  if (!recentEnd_) {
    const auto index = store_.load(kIndexCode);
    recentEnd_ = RecentWindowEnd(index.get(), LocalToday());
  }
  return *recentEnd_;
}

std::string GrowthTableBuilder::recentNote(GrowthBuild build) {
  return IsRecent(build) ? RecentEndNote(recentEnd()) : std::string();
}

GrowthBuildOutcome GrowthTableBuilder::build(GrowthBuild build,
                                             const std::vector<std::string>& codes,
                                             StudyProgress& progress) {
  GrowthBuildOutcome outcome;
  // The writers only add to rows_, so without this reset the count of an earlier build would be
  // reported.
  rows_ = 0;
  // Without a single price every stock would lack its history and the table would be emptied.
  const auto hasPrices = [&](const std::string& code) { return store_.prices(code).has_value(); };
  // Beta reads Week52Top2 rather than prices, so it skips this check. The check runs before the
  // transaction opens, so a failure here leaves every table as it was.
  if (build != GrowthBuild::Beta && std::none_of(codes.begin(), codes.end(), hasPrices)) {
    outcome.state = GrowthBuildOutcome::State::Failed;
    outcome.error = "没有一只股票有价格";
    return outcome;
  }
  try {
    AppDatabase::Transaction transaction(database_);
    // The delete runs inside the transaction, so a cancel or an error later on restores the old
    // rows.
    database_.execute(kClear[static_cast<int>(build)]);
    const bool finished = build == GrowthBuild::Beta ? writeBeta(codes, progress)
                                                     : writeHistoryRows(build, codes, progress);
    if (!finished) {
      outcome.state = GrowthBuildOutcome::State::Cancelled;
      return outcome;  // the transaction rolls back
    }
    transaction.commit();
  } catch (const DatabaseError& error) {
    outcome.state = GrowthBuildOutcome::State::Failed;
    outcome.error = error.what();
    return outcome;
  }
  // rows and note are filled only after a commit, so a cancelled or failed outcome reports zero
  // rows and no note.
  outcome.rows = rows_;
  outcome.note = recentNote(build);
  return outcome;
}

bool GrowthTableBuilder::forEachHistory(
    const std::vector<std::string>& codes, StudyProgress& progress,
    const std::function<void(const std::string&, const PriceHistory&)>& visit) {
  const int count = static_cast<int>(codes.size());
  for (int i = 0; i < count; ++i) {
    const std::string& code = codes[static_cast<std::size_t>(i)];
    // Progress is reported before each stock with its position and code. A false step means cancel
    // and stops the walk before that stock is written.
    if (!progress.step(i, count, code)) return false;
    // A stock without prices gets no rows; nobody is told.
    if (const auto history = store_.load(code)) {
      visit(code, *history);
    }
  }
  // The closing step reports completion, and a cancel given at that point still counts as one.
  return progress.step(count, count, "");
}

bool GrowthTableBuilder::writeHistoryRows(GrowthBuild build, const std::vector<std::string>& codes,
                                          StudyProgress& progress) {
  GrowthRowWriter writer(database_);
  // Non-recent builds never read end, so it stays the default day.
  const std::chrono::sys_days end = IsRecent(build) ? recentEnd().day : std::chrono::sys_days();
  // Sixty-day rows go to Week52Top2 and the rest to Week52Top; rows_ counts each insert.
  const auto write = [&](const GrowthRow& row) {
    if (build == GrowthBuild::SixtyDay) {
      writer.writeWeek52Top2(row);
    } else {
      writer.writeWeek52Top(row);
    }
    ++rows_;
  };
  return forEachHistory(codes, progress, [&](const std::string& code, const PriceHistory& history) {
    switch (build) {
      case GrowthBuild::Monthly:
        for (const GrowthRow& row : MonthlyGrowthRows(code, history, years_)) write(row);
        break;
      case GrowthBuild::ShortRecent:
        if (const auto row = ShortRecentRow(code, history, end)) write(*row);
        break;
      case GrowthBuild::SixtyDay:
        for (const GrowthRow& row : SixtyDayRows(code, history, years_)) write(row);
        break;
      case GrowthBuild::LongRecent:
        if (const auto row = LongRecentRow(code, history, end)) write(*row);
        break;
      // Beta never reaches this point, because build sends it to writeBeta.
      case GrowthBuild::Beta:
        break;
    }
  });
}

namespace {

// Reads one code's growths for one year from Week52Top2 in month order, parsing each value back
// from its text.
std::vector<MonthGrowth> SixtyDayGrowths(AppDatabase& database, int year, const std::string& code) {
  std::vector<MonthGrowth> growths;
  Recordset rows =
      database.query("select month,growth from Week52Top2 where year=? and code=? order by month",
                     {std::int64_t{year}, code});
  for (; !rows.isEOF(); rows.moveNext()) {
    growths.push_back({ReadInt(rows.text("month")), ReadDouble(rows.text("growth"))});
  }
  return growths;
}

}  // namespace

bool GrowthTableBuilder::writeBeta(const std::vector<std::string>& codes, StudyProgress& progress) {
  auto insert = database_.prepare("insert into Week52Top3([code],[year],[growth])values(?,?,?)");
  // codes[0] is the index, so only the remaining codes count as stocks. For example, three years
  // and eleven codes give 30 steps.
  const int stocks = codes.empty() ? 0 : static_cast<int>(codes.size()) - 1;
  const int count = (years_.growthLast() - years_.growthFirst() + 1) * stocks;
  int done = 0;
  for (int year = years_.growthFirst(); year <= years_.growthLast(); ++year) {
    std::vector<double> index;
    for (const MonthGrowth& row : SixtyDayGrowths(database_, year, kIndexCode)) {
      index.push_back(row.growth);
    }
    // A year whose index lacks a month is shown to the user as year-count. Its stocks' steps are
    // counted as done, and nothing is written for that year.
    if (index.size() != 12) {
      // The index needs all twelve months of a year to measure the stocks against.
      prompter_.message(Format("%d-%d", year, static_cast<int>(index.size())));
      done += stocks;
      continue;
    }
    // done advances in the loop header, so a stock skipped for having fewer than three months
    // still moves progress on.
    for (std::size_t i = 1; i < codes.size(); ++i, ++done) {
      if (!progress.step(done, count, Format("%d %s", year, codes[i].c_str()))) return false;
      const std::vector<MonthGrowth> growths = SixtyDayGrowths(database_, year, codes[i]);
      if (growths.size() < 3) continue;
      const auto beta = BetaAgainstIndex(index, growths);
      // A beta that could not be measured is written as an empty figure, so the stock still gets a
      // row for the year.
      insert.execute({codes[i], std::int64_t{year}, Value(beta)});
      ++rows_;
    }
  }
  return progress.step(count, count, "");
}

}  // namespace quillon
