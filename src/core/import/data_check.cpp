/*
 * Checks stored price histories and a stock table for suspect data and turns what it finds into
 * DataFinding rows. CheckStoredData drives a run: it widens the stock table with stored codes the
 * table lacks, reads each source's closes with ReadStoreHistories, compares each code's winning
 * source with the others in CompareSources, and then CheckData walks the stocks in code order. For
 * each stock, StockChecker joins it to its histories and to the source findings by code. Price
 * moves are judged against the daily limit that PriceLimitPercent picks from a first-match table
 * of boards. DataFindingRows, DataFindingsText and DataCheckSummary present the findings as table
 * rows, as tab-separated text and as a count per check.
 */
#include "core/import/data_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/stock_fields.h"
#include "core/db/database_error.h"
#include "core/history/export_file.h"

namespace quillon {
namespace {

// The daily price limits, first matching row first: a board by its codes' prefixes (none: every
// code), whether it is for ST stocks (read from today's name), the days it held; 0: no limit.
struct PriceLimitRule {
  // A label only: the matching code reads the prefixes, the st flag and the days, never this.
  std::string_view board;
  // Up to three code prefixes; unused slots stay empty, and an empty first slot makes the row
  // match every code.
  std::array<std::string_view, 3> prefixes;
  // When true the row applies only to names holding "ST"; a false row applies to ST and other
  // names alike.
  bool st;
  // Inclusive bounds, as yyyymmdd numbers compared directly with a day number.
  std::int32_t from;
  std::int32_t until;
  // 0 means no limit, and checkHistory then skips the test.
  double percent;
};
// Open end for a rule still in force: greater than any yyyymmdd day.
constexpr std::int32_t kAlways = 99991231;
// Order matters: a code with a board prefix takes that board's row even with an ST name, and the
// rows without prefixes come last. A 4, 8 or 920 code on a day outside the row above the zero row
// falls to that zero row and is not checked.
constexpr PriceLimitRule kPriceLimits[] = {
    {"科创板", {"688", "689"}, false, 20190722, kAlways, 20},
    {"创业板", {"300", "301"}, false, 20200824, kAlways, 20},
    {"北交所 (2021-11-15 前的精选层)", {"4", "8", "920"}, false, 20200727, kAlways, 30},
    {"新三板", {"4", "8", "920"}, false, 0, kAlways, 0},
    {"ST (主板, 2020-08-24 前的创业板)", {}, true, 19980422, 20250704, 5},
    {"主板", {}, false, 19961216, kAlways, 10},
};

// A new listing trades without a limit in its first days; a history's first days are not
// checked.
constexpr std::size_t kUncheckedFirstDays = 5;

// An empty first prefix means the rule has no board; otherwise the code must start with one of the
// non-empty prefixes, e.g. "301234" matches {"300", "301"} through its second slot.
bool OnBoard(const PriceLimitRule& rule, std::string_view code) {
  if (rule.prefixes.front().empty()) return true;
  return std::any_of(rule.prefixes.begin(), rule.prefixes.end(), [code](std::string_view prefix) {
    return !prefix.empty() && code.starts_with(prefix);
  });
}

// Every day any history has, ascending.
std::vector<std::int32_t> CalendarOf(const std::vector<CheckedHistory>& histories) {
  // The set merges and sorts the days; the result is the source's trading calendar, against which
  // positions, gaps and late ends are counted.
  std::set<std::int32_t> days;
  for (const CheckedHistory& series : histories)
    days.insert(series.days.begin(), series.days.end());
  return {days.begin(), days.end()};
}

// Checks one stock at a time; check() sets out_, code_ and name_ before any add(), so add must not
// run outside check. It keeps references to years and sources and pointers into the source
// findings, which must all outlive it.
class StockChecker {
 public:
  StockChecker(const DataYears& years, const std::vector<CheckedSource>& sources,
               const std::vector<DataFinding>& sourceFindings)
      : years_(years), sources_(sources) {
    // Comparison findings indexed by code; they get the stock's name only when re-added in
    // check().
    for (const DataFinding& finding : sourceFindings) bySource_[finding.code].push_back(&finding);
    for (std::size_t s = 0; s < sources.size(); ++s) {
      for (std::size_t h = 0; h < sources[s].histories.size(); ++h) {
        // Each (source index, history index) pair for a code, so one code may have a history in
        // several sources.
        byCode_[sources[s].histories[h].code].emplace_back(s, h);
      }
      // The comma-separated source list for the no-prices detail; the first name gets no comma
      // before it.
      noPrices_ += (s == 0 ? "" : ", ") + sources[s].name;
    }
    noPrices_ = sources.empty() ? "没有读任何价格" : noPrices_ + " 里都没有这只股票的价格";
  }

  void check(const Row& stock, std::vector<DataFinding>& findings) {
    // A row shorter than two cells yields an empty code or name rather than reading out of range.
    code_ = std::string(stock.size() > 0 ? stock[0] : "");
    name_ = std::string(stock.size() > 1 ? stock[1] : "");
    out_ = &findings;
    const auto found = byCode_.find(code_);
    bool priced = false;
    if (found != byCode_.end()) {
      for (const auto& [source, history] : found->second) {
        checkHistory(sources_[source], sources_[source].histories[history]);
        // A code counts as priced only if one of its histories has a kept day; a history holding
        // only bad days does not count.
        priced = priced || !sources_[source].histories[history].days.empty();
      }
    }
    if (!priced) add("没有价格", "", "", noPrices_);
    // Source findings are re-added here so they carry the stock's name and appear among that
    // stock's own findings.
    if (const auto disagreed = bySource_.find(code_); disagreed != bySource_.end()) {
      for (const DataFinding* finding : disagreed->second) {
        add(finding->check, finding->source, finding->when, finding->detail);
      }
    }
    checkYears(stock);
  }

 private:
  // Appends to the vector set by check(); every finding carries the current code and name.
  void add(std::string check, std::string source, std::string when, std::string detail) {
    out_->push_back(
        {code_, name_, std::move(check), std::move(source), std::move(when), std::move(detail)});
  }

  // Each day's place among the source's trading days.
  static std::vector<std::ptrdiff_t> Positions(const CheckedSource& source,
                                               const CheckedHistory& series) {
    // Each search starts where the previous one ended, which relies on the days being ascending.
    // As the calendar is the union of the source's days, every day is found and its position is
    // its index: calendar [d1, d2, d3, d5] and days [d2, d5] give [1, 3].
    std::vector<std::ptrdiff_t> positions;
    positions.reserve(series.days.size());
    auto from = source.calendar.begin();
    for (const std::int32_t day : series.days) {
      from = std::lower_bound(from, source.calendar.end(), day);
      positions.push_back(from - source.calendar.begin());
    }
    return positions;
  }

  void checkHistory(const CheckedSource& source, const CheckedHistory& series) {
    // Bad days are reported even for a history with no kept days, before the empty return below.
    for (const BadPriceDay& bad : series.badDays) {
      add(bad.check, source.name, DateNumberText(bad.day), bad.detail);
    }
    if (series.days.empty()) return;
    const std::vector<std::ptrdiff_t> at = Positions(source, series);
    const std::int32_t newest = source.calendar.back();
    // Trading days of the source after this history's last day: a calendar of 100 days with the
    // last day at index 90 gives 9.
    const auto late = static_cast<std::ptrdiff_t>(source.calendar.size()) - 1 - at.back();
    if (late > kLateEndTradingDays) {
      add("历史过早结束", source.name, DateNumberText(series.days.back()),
          Format("最后一天比最新的 %s 早 %td 个交易日", DateNumberText(newest).c_str(), late));
    }
    for (std::size_t i = 1; i < series.days.size(); ++i) {
      // Calendar days between two neighbouring days of the history: positions 10 and 14 give 3
      // missing.
      const std::ptrdiff_t missing = at[i] - at[i - 1] - 1;
      if (missing > kGapTradingDays) {
        add("缺口", source.name, DateNumberText(series.days[i - 1]),
            Format("%s 到 %s 之间缺 %td 个交易日", DateNumberText(series.days[i - 1]).c_str(),
                   DateNumberText(series.days[i]).c_str(), missing));
      }
    }
    // The first day has no move, and starting at index kUncheckedFirstDays makes the first checked
    // move the one into the sixth day.
    for (std::size_t i = kUncheckedFirstDays; i < series.days.size(); ++i) {
      // Only a move from the trading day before: over missing days the limits compound.
      if (at[i] != at[i - 1] + 1) continue;
      // The limit is looked up per day, so each rule applies only within its own days; a limit of
      // 0 skips the test.
      const double limit = PriceLimitPercent(code_, name_, series.days[i]);
      // Percent move from the previous close: 10.00 to 12.50 gives +25, flagged under a 20 rule
      // when 25 exceeds 20 plus the slack.
      const double change = (series.closes[i] / series.closes[i - 1] - 1) * 100;
      if (limit > 0 && std::abs(change) > limit + kLimitSlackPercent) {
        // A fall beyond the limit gets an extra note pointing to an unadjusted ex-rights day.
        add("涨跌幅超限", source.name, DateNumberText(series.days[i]),
            Format("%.2f → %.2f (%+.1f%%), 限制 ±%.0f%%%s", series.closes[i - 1], series.closes[i],
                   change, limit, change < 0 ? ", 像未复权的除权日" : ""));
      }
    }
  }

  void checkYears(const Row& stock) {
    // Rows too short to hold the yearly columns get no yearly checks.
    if (stock.size() < static_cast<std::size_t>(YearlyIndex(kYearlyFieldCount, 0))) return;
    // Finds a field's column by its name in kYearlyFieldNames and then its slot through
    // YearlyIndex.
    const auto cell = [&stock](std::string_view field, int slot) {
      const auto* const at = std::find(kYearlyFieldNames.begin(), kYearlyFieldNames.end(), field);
      return stock[static_cast<std::size_t>(
          YearlyIndex(static_cast<int>(at - kYearlyFieldNames.begin()), slot))];
    };
    // A value of 0 or less turns off the listing test below.
    const int listed = ReadInt(stock[8]);  // 上市日期: its year
    bool seen = false;
    for (int slot = 0; slot < kYearSlots; ++slot) {
      const std::string year = std::to_string(years_.firstSlotYear() + slot);
      bool empty = true;
      for (int field = 0; field < kYearlyFieldCount; ++field) {
        empty = empty && stock[static_cast<std::size_t>(YearlyIndex(field, slot))].empty();
      }
      if (empty) {
        // An empty slot counts as missing once an earlier slot had data, or once the listing year
        // is reached: with first slot year Y and listing year Y+5, empty slots 0 to 4 pass and an
        // empty slot 5 is flagged.
        if (seen || (listed > 0 && listed <= years_.firstSlotYear() + slot)) {
          add("缺少年份", "股票数据", year, "这一年没有任何年度数据");
        }
        continue;
      }
      seen = true;
      const std::string_view roe = cell("ROE", slot);
      // Absolute value, so a large negative ROE is flagged like a large positive one.
      if (!roe.empty() && std::abs(ReadDouble(roe)) > kRoeLimitPercent) {
        add("ROE超出范围", "股票数据", year, Format("ROE %s%%", std::string(roe).c_str()));
      }
      const std::string_view equity = cell("股东权益", slot);
      if (!equity.empty() && ReadDouble(equity) < 0) {
        add("股东权益为负", "股票数据", year, "股东权益 " + std::string(equity));
      }
      const std::string_view pe = cell("PE", slot);
      const std::string_view profit = cell("净利润", slot);
      // Both cells must be present; a negative PE beside a positive profit contradicts itself.
      if (!pe.empty() && ReadDouble(pe) < 0 && !profit.empty() && ReadDouble(profit) > 0) {
        add("PE为负而利润为正", "股票数据", year,
            "PE " + std::string(pe) + ", 净利润 " + std::string(profit));
      }
    }
  }

  const DataYears& years_;
  const std::vector<CheckedSource>& sources_;
  // The values are indices into sources_ and its histories, not pointers.
  std::map<std::string, std::vector<std::pair<std::size_t, std::size_t>>, std::less<>> byCode_;
  // Pointers into the source findings given to the constructor.
  std::map<std::string, std::vector<const DataFinding*>, std::less<>> bySource_;
  std::string noPrices_;
  std::string code_;
  std::string name_;
  // Set by each check(); null until the first call.
  std::vector<DataFinding>* out_ = nullptr;
};

}  // namespace

double PriceLimitPercent(std::string_view code, std::string_view name, std::int32_t day) {
  // Any "ST" in the name counts, so "*ST" names match as well.
  const bool st = name.find("ST") != std::string_view::npos;
  // Rows are tried in order and the first match wins. A non-ST "600000" fails the three prefixed
  // rows and the ST row and gets the main row's 10; "688001" gets 20 whether or not its name holds
  // ST, on a day inside that row's range.
  for (const PriceLimitRule& rule : kPriceLimits) {
    if (OnBoard(rule, code) && (!rule.st || st) && day >= rule.from && day <= rule.until) {
      return rule.percent;
    }
  }
  // No row matches, e.g. a main-board day before the main row begins: 0, so no limit.
  return 0;
}

std::vector<CheckedSource> ReadStoreHistories(PriceStore& store, StudyProgress& progress) {
  std::vector<CheckedSource> sources;
  const std::vector<StoredCode> codes = store.list();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const StoredCode& stored = codes[i];
    // Progress is reported every 64 codes; a false return stops reading, and the sources read so
    // far are still returned with their calendars.
    if (i % 64 == 0 && !progress.step(static_cast<int>(i), static_cast<int>(codes.size()),
                                      "读取价格库 " + stored.code)) {
      break;
    }
    const auto prices = store.prices(stored.code);
    if (!prices) continue;
    // The source as the read found it: a file may have changed since the list was made.
    const std::string name(PriceSourceName(prices->series.source));
    // Sources are created in the order first met, one per name.
    auto source = std::find_if(sources.begin(), sources.end(),
                               [&](const CheckedSource& s) { return s.name == name; });
    if (source == sources.end())
      source = sources.insert(sources.end(), CheckedSource{name, {}, {}});
    const PriceSeries& series = prices->series;
    const bool database = series.source == PriceSource::Stockdata;
    CheckedHistory history{stored.code, {}, {}, {}};
    for (std::size_t d = 0; d < series.size(); ++d) {
      const std::int32_t day = series.date[d];
      const double close = series.value(PriceField::Close, d);
      const double volume = series.value(PriceField::Volume, d);
      // Only the database source records bad days; !(close > 0) also catches NaN. A bad day stays
      // out of the kept days, so it does not widen the calendar or make a move.
      if (database && !(close > 0)) {
        history.badDays.push_back({day, "收盘价不是正数", Format("收盘 %g", close)});
        continue;
      }
      if (database && volume < 0) {
        history.badDays.push_back({day, "成交量为负", Format("成交量 %g", volume)});
        continue;
      }
      // Every source drops low or NaN closes here without a finding.
      if (!(close >= kLowestPrice)) continue;
      // Only an immediate repeat of a day is caught; the first close of that day is kept.
      if (!history.days.empty() && history.days.back() == day) continue;  // a day twice
      history.days.push_back(day);
      history.closes.push_back(close);
    }
    // Histories with nothing in them are dropped; one holding only bad days stays so its findings
    // are reported.
    if (!history.days.empty() || !history.badDays.empty()) {
      source->histories.push_back(std::move(history));
    }
  }
  // Calendars are built after every code is read, so each covers every history of its source.
  for (CheckedSource& source : sources) source.calendar = CalendarOf(source.histories);
  return sources;
}

std::vector<DataFinding> CompareSources(PriceStore& store, AppDatabase* database,
                                        StudyProgress& progress) {
  std::vector<DataFinding> findings;
  const std::vector<StoredCode> codes = store.list();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const StoredCode& stored = codes[i];
    if (i % 64 == 0 && !progress.step(static_cast<int>(i), static_cast<int>(codes.size()),
                                      "比较来源 " + stored.code)) {
      break;
    }
    const auto prices = store.prices(stored.code);
    if (!prices) continue;
    // The series store.prices returns is the winning source, and every other source is compared
    // against it.
    const PriceSeries& won = prices->series;
    const std::string wonName(PriceSourceName(won.source));
    // Maps each date to the winning close; emplace keeps the first close of a repeated date.
    std::map<std::int32_t, double> closes;
    for (std::size_t d = 0; d < won.size(); ++d) {
      closes.emplace(won.date[d], won.value(PriceField::Close, d));
    }
    for (int s = 0; s < kPriceSources; ++s) {
      const auto source = static_cast<PriceSource>(s);
      const SourceRecord& record = stored.sources[static_cast<std::size_t>(s)];
      // The winning source and sources with no stored days are skipped.
      if (source == won.source || record.days == 0) continue;
      const std::string name(PriceSourceName(source));
      // Another source holds more days than the winner. Comparing its last day with the winner's
      // picks the reason: earlier means the winner ended later, equal means source order decided,
      // later means that source was not read this time.
      if (record.days > won.size()) {
        const std::int32_t wonLast = won.date.back();
        const char* why = record.last < wonLast    ? "结束得更晚而胜出"
                          : record.last == wonLast ? "与之同一天结束, 按来源的顺序胜出"
                                                   : "胜出, 因为这次没有读它";
        findings.push_back({stored.code, "", "较短的历史胜出", name, DateNumberText(wonLast),
                            Format("%s 的 %zu 天%s, %s 有 %u 天", wonName.c_str(), won.size(), why,
                                   name.c_str(), record.days)});
      }
      const auto other = store.readSource(stored.code, source, database);
      if (!other) continue;
      int differing = 0;
      std::string first;
      for (std::size_t d = 0; d < other->size(); ++d) {
        const auto at = closes.find(other->date[d]);
        const double close = other->column(PriceField::Close)[d];
        // Dates only the other source has are skipped, and differences under 0.005 count as equal.
        if (at == closes.end() || std::abs(at->second - close) < 0.005) continue;
        // Only the first differing day is described; the rest are just counted.
        if (differing++ == 0) {
          first = Format("%s %s 收盘 %.2f, %s %.2f", DateNumberText(other->date[d]).c_str(),
                         wonName.c_str(), at->second, name.c_str(), close);
        }
      }
      if (differing > 0) {
        // The name is left empty here; StockChecker fills it in when it re-adds the finding.
        findings.push_back({stored.code, "", "来源收盘价不同", name, "",
                            Format("%d 天不同; 第一天 %s", differing, first.c_str())});
      }
    }
  }
  return findings;
}

std::vector<DataFinding> CheckData(const Table& stocks, const DataYears& years,
                                   const std::vector<CheckedSource>& sources,
                                   StudyProgress& progress,
                                   const std::vector<DataFinding>& sourceFindings) {
  std::vector<const Row*> byCode;
  for (const Row& stock : stocks) byCode.push_back(&stock);
  // Ascending by code with empty codes last, stable so rows sharing a code keep table order: codes
  // "", "600000", "000001" come out as "000001", "600000", "".
  std::stable_sort(byCode.begin(), byCode.end(), [](const Row* a, const Row* b) {
    const std::string_view x = a->empty() ? "" : (*a)[0];
    const std::string_view y = b->empty() ? "" : (*b)[0];
    return !x.empty() && (y.empty() || x < y);
  });
  // sourceFindings outlives the checker, which keeps pointers into it.
  StockChecker checker(years, sources, sourceFindings);
  std::vector<DataFinding> findings;
  for (std::size_t i = 0; i < byCode.size(); ++i) {
    // Cancelling returns the findings of the stocks checked so far.
    if (i % 64 == 0 &&
        !progress.step(static_cast<int>(i), static_cast<int>(byCode.size()), "检查数据")) {
      break;
    }
    checker.check(*byCode[i], findings);
  }
  return findings;
}

DataCheckRun CheckStoredData(const Table& stockTable, const DataYears& years, PriceStore& store,
                             AppDatabase* database, StudyProgress& progress) {
  DataCheckRun run;
  run.stocks = stockTable;
  // The table's codes, used to find stored codes the table lacks.
  std::set<std::string, std::less<>> listed;
  for (const Row& stock : stockTable) {
    if (!stock.empty()) listed.emplace(stock[0]);
  }
  std::map<std::string, std::string> names;
  if (database != nullptr) {
    // Names come from the database when there is one; without one, the added rows have empty
    // names.
    try {
      Recordset rows = database->query("select code,name from stockinfo");
      for (; !rows.isEOF(); rows.moveNext()) names[rows.text(0)] = rows.text(1);
    } catch (const DatabaseError&) {
      // A database without a stock table yet: the codes go without names.
    }
  }
  // Prices of a code the stock table lacks are checked all the same (an import without a
  // refresh, the index).
  for (const StoredCode& stored : store.list()) {
    // A listed code keeps its own table row.
    if (listed.contains(stored.code)) continue;
    const auto name = names.find(stored.code);
    // A two-cell row: enough for check(), which reads cells 0 and 1.
    run.stocks.push_back({stored.code, name == names.end() ? std::string() : name->second});
  }
  // The three phases run in turn on the same progress, each counting from zero; the histories and
  // source findings then feed CheckData.
  const std::vector<CheckedSource> sources = ReadStoreHistories(store, progress);
  const std::vector<DataFinding> sourceFindings = CompareSources(store, database, progress);
  run.findings = CheckData(run.stocks, years, sources, progress, sourceFindings);
  return run;
}

// Six cells per finding, in the column order named by DataFindingsText's header.
Table DataFindingRows(const std::vector<DataFinding>& findings) {
  Table rows;
  rows.reserve(findings.size());
  for (const DataFinding& f : findings) {
    rows.push_back({f.code, f.name, f.check, f.source, f.when, f.detail});
  }
  return rows;
}

std::string DataFindingsText(const std::vector<DataFinding>& findings) {
  std::string text = "代码\t名称\t检查\t来源\t日期\t详情\n";
  for (const Row& row : DataFindingRows(findings)) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      std::string cell(row[c]);
      // A name may hold a tab or a line break: a line stays one finding.
      std::replace_if(
          cell.begin(), cell.end(), [](char k) { return k == '\t' || k == '\n' || k == '\r'; },
          ' ');
      // Cells are joined by tabs, with none before the first.
      text.append(c ? "\t" : "").append(cell);
    }
    text += '\n';
  }
  return text;
}

std::string DataCheckSummary(std::size_t stocks, const std::vector<DataFinding>& findings) {
  std::map<std::string, int> counts;
  // std::map orders the counts by the check's bytes, not by first appearance: two findings of one
  // check and one of another give one count per check name.
  for (const DataFinding& finding : findings) ++counts[finding.check];
  std::string text = Format("%zu 只股票, %zu 条发现", stocks, findings.size());
  for (const auto& [check, count] : counts) text += Format(", %s %d", check.c_str(), count);
  return text;
}

}  // namespace quillon
