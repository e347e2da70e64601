/*
 * Backtests a monthly stock rotation over one year and writes its trade journal.
 * RotationBacktest::run creates a RotationRun, calls month for each month in order, then finish.
 * month selects candidates with RotationSelectionSql and buys them all in the first month. In
 * later months it rotates: what is no longer selected is sold and the cash is spread over the
 * newcomers. Buy prices come from the query, while values and sell prices come from ExportReader
 * closes. The journal is written in GBK even when the run stops early.
 */
#include "core/studies/rotation_backtest.h"

#include <algorithm>
#include <chrono>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/gbk.h"
#include "core/base/numbers.h"
#include "core/db/database_error.h"

namespace quillon {
namespace {

// Each holding gets this much at the first buy, so the starting capital is the holdings count
// times it.
constexpr double kPositionMoney = 100000.0;
constexpr int kLatestRowsYear = 888;

struct Pick {
  std::string code;
  double price = 0;  // the month's last close, as its "%f" text reads back
};

struct Holding {
  std::string code;
  double shares = 0;
  double buyPrice = 0;
};

// The calendar's last day of the month, leap years included: month 2 of 2012 gives the 29th, of
// 2013 the 28th.
std::string LastDayOfMonth(int year, int month) {
  const std::chrono::year_month_day_last last(
      std::chrono::year(year),
      std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month))));
  return DateText(std::chrono::sys_days(last));
}

// A buy is dated the first day of the month after the selection.
std::string BuyDate(int year, int month) {
  // Month 12 of 2013 gives 2014-01-01; month 3 gives 2013-04-01.
  return month == 12 ? Format("%d-%02d-01", year + 1, 1) : Format("%d-%02d-01", year, month + 1);
}

std::string BuyLine(const std::string& code, double amount, double price, const std::string& date) {
  // Fixed-width columns padded by PadRightGbk; the quantity is amount / price with one decimal, so
  // 100000 at 12.50 shows 8000.0.
  return PadRightGbk("买入-代码:" + code, 20) +
         PadRightGbk(Format("数量:%0.1f", amount / price), 15) +
         PadRightGbk(Format("价格:%0.2f", price), 15) + PadRightGbk("日期:" + date, 18) + "\n";
}

// The profit column is the fraction gained over the buy price: bought at 10 and sold at 11 shows
// 0.10.
std::string SellLine(const Holding& holding, double price, const std::string& date) {
  return PadRightGbk("卖出-代码:" + holding.code, 20) +
         PadRightGbk(Format("数量:%0.1f", holding.shares), 15) +
         PadRightGbk(Format("价格:%0.2f", price), 15) + PadRightGbk("日期:" + date, 18) +
         PadRightGbk(Format("赢利:%0.2f", (price - holding.buyPrice) / holding.buyPrice), 10) +
         "\n";
}

// One run's state: the money, the holdings, the journal and the summary.
class RotationRun {
 public:
  // Capital, cash and the first reference value all start at holdings × 100000, for example
  // 5000000 for 50 holdings.
  RotationRun(AppDatabase& database, ExportReader& reader, Prompter& prompter,
              const RotationSettings& settings)
      : database_(database),
        reader_(reader),
        prompter_(prompter),
        settings_(settings),
        holdings_(RotationHoldings(settings)),
        capital_(holdings_ * kPositionMoney),
        cash_(capital_),
        previousValue_(capital_) {
    journal_ = Format("初始投资额:%0.2f\n", kPositionMoney);
  }

  // False when the run stopped (its message shown).
  bool month(int month, RotationResult& result) {
    // A failed selection stops the run before anything is bought or sold this month.
    std::optional<std::vector<Pick>> picks = select(month);
    if (!picks) return false;
    if (held_.empty()) {
      buyFirst(month, *picks);
    } else {
      rotate(month, *picks);
    }
    // Kept holdings plus newcomers must equal the holdings count again. Any shortfall stops the
    // run, including a month skipped because the cash left was 100 or less.
    if (static_cast<int>(held_.size()) != holdings_) {
      prompter_.error("数量不对:" +
                      Format("%d:%d/%d", month, static_cast<int>(held_.size()), holdings_));
      return false;
    }
    // Without latest the picks are the holdings after the settings' month; with latest the loop
    // runs once, so they are taken then.
    if (month == settings_.month || settings_.latest) result.picks = heldCodes();
    return true;
  }

  void finish(RotationResult& result) {
    const int year = settings_.year;
    // With latest the run is valued at 02-22 of the year, otherwise at 12-31, using the closes on
    // or after those dates.
    const std::string date =
        settings_.latest ? Format("%d-%02d-22", year, 2) : Format("%d-%02d-31", year, 12);
    // Here the holdings' value is added to the cash, so this last growth covers cash and holdings;
    // it is always labelled month 12.
    cash_ += value(date);
    const double growth = (cash_ - previousValue_) / previousValue_;
    summary_ += Format("year:%d month:%d growth:%f\r\n", year, 12, growth);
    months_.push_back({year, 12, growth});
    // total compares the final money with the starting capital: 5500000 against 5000000 gives 0.1.
    const double total = (cash_ - capital_) / capital_;
    summary_ += Format("\r\n\r\n%f", total);
    journal_ += Format("当月赢利:%0.2f 总赢利:%0.2f\n", growth, total);
    result.summary = summary_;
    result.months = months_;
    result.total = total;
    result.completed = true;
  }

  const std::string& journal() const { return journal_; }

 private:
  std::optional<std::vector<Pick>> select(int month) {
    // With latest both parameters are kLatestRowsYear, so the query takes the rows stored under
    // that value as year and month.
    const SqlParams where =
        settings_.latest ? SqlParams{std::int64_t{kLatestRowsYear}, std::int64_t{kLatestRowsYear}}
                         : SqlParams{std::int64_t{settings_.year}, std::int64_t{month}};
    std::vector<Pick> picks;
    Recordset rows = database_.query(RotationSelectionSql(settings_, holdings_), where);
    for (; !rows.isEOF(); rows.moveNext()) {
      const std::string code = rows.text("code");
      // A repeated code is reported and dropped, which leaves fewer picks than holdings and stops
      // the run below.
      if (std::any_of(picks.begin(), picks.end(), [&](const Pick& p) { return p.code == code; })) {
        prompter_.message(code + "重复");
        continue;
      }
      // Printing with %f and reading back rounds the price to six decimals, so 12.3456789 becomes
      // 12.345679. That rounded value is what shares and the journal are computed from.
      const double price = ReadDouble(Format("%f", ReadDouble(rows.text("price2"))));
      // A row without a price would buy at 0 and turn every later figure into inf or nan.
      if (price < kLowestPrice) {
        prompter_.error(
            Format("%d-%d %s 价格无效:%0.2f", settings_.year, month, code.c_str(), price));
        return std::nullopt;
      }
      picks.push_back({code, price});
    }
    // The query returns at most holdings rows, so a mismatch means too few candidates or a dropped
    // duplicate.
    if (static_cast<int>(picks.size()) != holdings_) {
      prompter_.error(Format("%d-%d 数量不足:%d/%d", settings_.year, month,
                             static_cast<int>(picks.size()), holdings_));
      return std::nullopt;
    }
    return picks;
  }

  void buy(const Pick& pick, double amount, int month) {
    // Shares are the amount over the query price, and that price is kept for the sell line's
    // profit.
    held_.push_back({pick.code, amount / pick.price, pick.price});
    cash_ -= amount;
    journal_ += BuyLine(pick.code, amount, pick.price, BuyDate(settings_.year, month));
  }

  void buyFirst(int month, const std::vector<Pick>& picks) {
    journal_ += Format("%d年-%d月\n", settings_.year, month);
    for (const Pick& pick : picks) buy(pick, kPositionMoney, month);
  }

  void rotate(int month, const std::vector<Pick>& picks) {
    const int year = settings_.year;
    // The holdings are valued without the cash, at the first close on or after the "31st".
    const double worth = value(Format("%d-%02d-31", year, month));
    // The first rotation compares with the capital, later ones with the previous rotation's
    // holdings value; leftover cash is not counted, and the growth is labelled month - 1.
    const double growth = (worth - previousValue_) / previousValue_;
    previousValue_ = worth;
    summary_ += Format("year:%d month:%d growth:%f\r\n", year, month - 1, growth);
    months_.push_back({year, month - 1, growth});
    journal_ += Format("当月赢利:%0.2f 总赢利:%0.2f\n", growth, (worth - capital_) / capital_);
    journal_ += Format("\n%d年-%d月\n", year, month);

    const auto selected = [&](const std::string& code) {
      return std::any_of(picks.begin(), picks.end(), [&](const Pick& p) { return p.code == code; });
    };
    // What is selected again is kept; the rest is sold at the close on or after the month's
    // true last day.
    const std::string lastDay = LastDayOfMonth(year, month);
    std::vector<Holding> kept;
    for (const Holding& holding : held_) {
      if (selected(holding.code)) {
        kept.push_back(holding);
        continue;
      }
      const double price = reader_.ExportCloseOnOrAfter(holding.code, lastDay);
      cash_ += price * holding.shares;
      journal_ += SellLine(holding, price, lastDay);
    }
    // held_ now holds only the kept positions, which the free count and the newcomer check below
    // rely on.
    held_ = std::move(kept);

    const int free = holdings_ - static_cast<int>(held_.size());
    // Example: 50 holdings, 40 kept and 300000 of cash give 10 free slots of 30000 each. The picks
    // are unique and every kept code is among them, so the newcomers number exactly free.
    if (cash_ <= 100.0 || free <= 0) return;
    const double amount = cash_ / free;
    for (const Pick& pick : picks) {
      const bool held = std::any_of(held_.begin(), held_.end(),
                                    [&](const Holding& h) { return h.code == pick.code; });
      if (!held) buy(pick, amount, month);
    }
  }

  // Sums shares times each code's close on or after date from the price store; cash is not
  // included.
  double value(const std::string& date) {
    double worth = 0;
    for (const Holding& holding : held_) {
      worth += holding.shares * reader_.ExportCloseOnOrAfter(holding.code, date);
    }
    return worth;
  }

  std::vector<std::string> heldCodes() const {
    std::vector<std::string> codes;
    for (const Holding& holding : held_) codes.push_back(holding.code);
    return codes;
  }

  AppDatabase& database_;
  ExportReader& reader_;
  Prompter& prompter_;
  const RotationSettings& settings_;
  int holdings_;
  // The starting money, base of the final total and of the journal's running total.
  double capital_;
  double cash_;
  // The holdings' value at the last rotation, base of the next month's growth.
  double previousValue_;
  std::vector<Holding> held_;
  std::string journal_;  // UTF-8 until it is written
  std::string summary_;
  std::vector<RotationMonth> months_;
};

}  // namespace

// Table names and dates are formatted from integers only.
std::string RotationSelectionSql(const RotationSettings& settings, int holdings) {
  const DataYears years(settings.dataYear);
  // Only holdings, the data year, settings.year - 1 and the shifted date are formatted in; year
  // and month stay ? parameters. The bracketed table is named by the data year with latest, and by
  // the year before the settings' year otherwise.
  if (settings.latest) {
    return Format(
        "select top %d [code],[price2] from Week52Top where year=? and month=? and "
        "[price2]<20 and [growthhalf]>-2.0 and code in (SELECT code FROM [%d] where pb>1 and "
        "[pe]>10 and [pe]<40) order by [growthhalf] ",
        holdings, years.data());
  }
  return Format(
      "select top %d [code],[price2] from Week52Top where year=? and month=? and [price2]<20 "
      "and code not in (SELECT code FROM zxb) and code in (SELECT code FROM baseinfo where "
      "[date]<'%s' and [date]>'1990-10-01') and code in (SELECT code FROM [%d] where "
      "pb>1 and [pe]>10 and [pe]<50) order by [growth] ",
      holdings, years.shiftedDate("2010-01-01").c_str(), settings.year - 1);
}

int RotationHoldings(const RotationSettings& settings) {
  // 50 positions without a header hold 70.
  return settings.positions + (settings.noHeader ? 20 : 0);
}

RotationResult RotationBacktest::run(const RotationSettings& settings, StudyProgress& progress) {
  RotationResult result;
  // The journal path depends only on the year, so a later run of the same year replaces it; the
  // old file is removed first, and a failed removal is ignored.
  result.report = home_ / Format("%d年交易流水.txt", settings.year);
  std::error_code ignored;
  std::filesystem::remove(result.report, ignored);
  database_.setQueryTimeout(600);

  RotationRun run(database_, reader_, prompter_, settings);
  bool finished = true;
  try {
    // finished both ends the loop when a month fails and decides whether finish runs; with latest
    // only month 1 runs.
    for (int month = 1; month <= 12 && finished; ++month) {
      if (!progress.step(month - 1, 12, Format("%d-%02d", settings.year, month))) {
        prompter_.message("回测已取消");
        finished = false;
        break;
      }
      finished = run.month(month, result);
      if (settings.latest) break;
    }
  } catch (const DatabaseError& error) {
    prompter_.error(std::string("回测失败: ") + error.what());
    finished = false;
  }
  // Without finish, completed stays false and summary, months and total stay empty or 0, though
  // picks may already be set.
  if (finished) run.finish(result);

  std::error_code error;
  result.reportWritten = WriteFileAtomically(result.report, ToGbk(run.journal()), error);
  if (!result.reportWritten) {
    prompter_.error("交易流水无法写入: " + result.report.string() + ": " + error.message());
  }
  return result;
}

Table RotationMonthRows(const RotationResult& result) {
  Table rows;
  for (const RotationMonth& month : result.months) {
    // Growth is shown in percent with two decimals: 0.0523 becomes "5.23".
    rows.push_back({std::to_string(month.year), std::to_string(month.month),
                    Format("%.2f", month.growth * 100)});
  }
  return rows;
}

std::string RotationTotalText(const RotationResult& result) {
  // total × 100 with two decimals, followed by a literal percent sign from %%.
  return Format("合计: %.2f%%", result.total * 100);
}

}  // namespace quillon
