/*
 * Turns one stock's price history into rows for the growth tables: calendar-month rows with
 * rolling compound figures, sixty-close rows per month, the two recent rows measured back from a
 * given day, and the beta of a stock's monthly growths against the index. Each builder picks its
 * price lines by yyyymmdd date number, requires more than ten lines and two closes that count as
 * prices, and rounds every stored figure with RoundAsPrinted. Histories are walked in file order,
 * and nothing here touches the database.
 */
#include "core/studies/growth_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/history/export_file.h"
#include "core/studies/growth_math.h"

namespace quillon {
namespace {

// No growth starts or ends on a close that is no price, or a buy at 0 would follow from its row.
bool BothPriced(double older, double newer) {
  return older >= kLowestPrice && newer >= kLowestPrice;
}

// A growth is stored only when both closes are prices and it is a number.
std::optional<double> StoredGrowth(double older, double newer) {
  if (!BothPriced(older, newer)) return std::nullopt;
  const double growth = WindowGrowth(older, newer);
  // A zero older close or an overflow gives a non-finite ratio, and that growth is dropped rather
  // than stored.
  if (!std::isfinite(growth)) return std::nullopt;
  return RoundAsPrinted(growth);
}

// Goes through DateText and ExportDateNumber to get the same yyyymmdd numbers the bar dates are
// compared with.
std::int32_t DateNumber(std::chrono::sys_days day) { return ExportDateNumber(DateText(day)); }

// The price lines dated from `from` to `to` (both inclusive), in file order.
PriceHistory LinesBetween(const PriceHistory& history, std::int32_t from, std::int32_t to) {
  PriceHistory lines;
  for (const PriceBar& bar : history) {
    if (bar.date >= from && bar.date <= to) lines.push_back(bar);
  }
  return lines;
}

// yyyymm keys sort months in calendar order; PreviousMonthKey wraps month 1 back to month 12 of
// the year before.
constexpr int MonthKey(int year, int month) { return year * 100 + month; }

constexpr int PreviousMonthKey(int year, int month) {
  return month == 1 ? MonthKey(year - 1, 12) : MonthKey(year, month - 1);
}

}  // namespace

std::vector<GrowthRow> MonthlyGrowthRows(const std::string& code, const PriceHistory& history,
                                         const DataYears& years) {
  // The lines of each month from its 1st to its "31st", in file order: one pass instead of a
  // read per month.
  std::map<int, PriceHistory> months;
  for (const PriceBar& bar : history) {
    // A yyyymmdd date splits into its last two digits as the day and the rest as the yyyymm key.
    // Impossible days and months outside the growth years are dropped.
    const int day = bar.date % 100;
    const int key = bar.date / 100;
    if (day < 1 || day > 31 || key < MonthKey(years.growthFirst(), 1) ||
        key > MonthKey(years.growthLast(), 12)) {
      continue;
    }
    months[key].push_back(bar);
  }

  std::vector<GrowthRow> rows;
  std::map<int, std::size_t> rowOfMonth;
  // The windows span 3, 6, 12 and 24 month rows and feed growthhalf, growth1year, growth2year and
  // growth3year in that order. They skip months without a row, so a window can cover more calendar
  // months than its size.
  std::array<GrowthWindow, 4> windows = {GrowthWindow(3), GrowthWindow(6), GrowthWindow(12),
                                         GrowthWindow(24)};
  for (int year = years.growthFirst(); year <= years.growthLast(); ++year) {
    for (int month = 1; month <= 12; ++month) {
      const auto lines = months.find(MonthKey(year, month));
      // A month of ten trading days or fewer is skipped, and the windows do not see it.
      if (lines == months.end() || lines->second.size() <= 10) continue;
      const double first = lines->second.front().close;
      const double last = lines->second.back().close;
      if (!BothPriced(first, last)) continue;
      const double growth = WindowGrowth(first, last);
      if (!std::isfinite(growth)) continue;

      GrowthRow row;
      row.code = code;
      row.year = year;
      row.month = month;
      row.growth = RoundAsPrinted(growth);
      row.price1 = RoundAsPrinted(first);
      row.price2 = RoundAsPrinted(last);
      if (const auto previous = rowOfMonth.find(PreviousMonthKey(year, month));
          previous != rowOfMonth.end()) {
        // The calendar month before gets this month's growth as its growth2, but only when that
        // month had a row; after a gap the field stays empty.
        rows[previous->second].growth2 = row.growth;
      }
      std::optional<double>* compounds[] = {&row.growthhalf, &row.growth1year, &row.growth2year,
                                            &row.growth3year};
      for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].push(growth);
        // A window gives nothing until it is full. The third month row is the first to get
        // growthhalf, and the twenty-fourth is the first to get growth3year.
        if (windows[i].full()) *compounds[i] = RoundAsPrinted(windows[i].compound());
      }
      // Records the position the row is about to take, for the next month's growth2.
      rowOfMonth[MonthKey(year, month)] = rows.size();
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::optional<GrowthRow> ShortRecentRow(const std::string& code, const PriceHistory& history,
                                        std::chrono::sys_days today) {
  const std::int32_t end = DateNumber(today);
  const PriceHistory longer = LinesBetween(history, DateNumber(today - std::chrono::days(56)), end);
  // Ten lines or fewer in the 56 days means no row at all. The 31-day growth is optional and stays
  // empty below that count.
  if (longer.size() <= 10) return std::nullopt;
  const auto growthhalf = StoredGrowth(longer.front().close, longer.back().close);
  if (!growthhalf) return std::nullopt;
  GrowthRow row;
  row.code = code;
  row.year = kRecentYear;
  row.month = kRecentYear;
  row.growthhalf = growthhalf;
  row.price1 = RoundAsPrinted(longer.front().close);
  row.price2 = RoundAsPrinted(longer.back().close);
  // Dates are written as the bar's yyyymmdd number in decimal text.
  row.date1 = Format("%d", longer.front().date);
  row.date2 = Format("%d", longer.back().date);
  const PriceHistory shorter =
      LinesBetween(history, DateNumber(today - std::chrono::days(31)), end);
  if (shorter.size() > 10) row.growth = StoredGrowth(shorter.front().close, shorter.back().close);
  return row;
}

std::vector<GrowthRow> SixtyDayRows(const std::string& code, const PriceHistory& history,
                                    const DataYears& years) {
  constexpr std::size_t kCloses = 60;
  const int lastYear = years.sixtyDayLast();
  const PriceHistory lines =
      LinesBetween(history, years.growthFirst() * 10000 + 101, lastYear * 10000 + 1231);
  std::vector<GrowthRow> rows;
  if (lines.size() <= 10) return rows;
  for (int year = years.growthFirst(); year <= lastYear; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // Day 31 is used for every month, so the first line past the month's real last day matches.
      // For example, if newest is index 59, the window runs over indices 0 to 59, exactly 60
      // closes.
      const std::int32_t monthEnd = year * 10000 + month * 100 + 31;
      // The first line on or after the 31st; none at all counts as the first line, so a month
      // after the data never reaches 60 closes.
      const auto found = std::find_if(lines.begin(), lines.end(),
                                      [&](const PriceBar& bar) { return bar.date >= monthEnd; });
      const std::size_t newest =
          found == lines.end() ? 0 : static_cast<std::size_t>(found - lines.begin());
      // newest + 1 is the number of lines up to and including newest; with fewer than 60 the month
      // is skipped.
      if (newest + 1 < kCloses) continue;
      const double newestClose = lines[newest].close;
      const double oldestClose = lines[newest + 1 - kCloses].close;
      const auto growth = StoredGrowth(oldestClose, newestClose);
      if (!growth) continue;
      GrowthRow row;
      row.code = code;
      row.year = year;
      row.month = month;
      row.growth = growth;
      row.price1 = RoundAsPrinted(oldestClose);
      row.price2 = RoundAsPrinted(newestClose);
      // All three money columns take the newest close.
      row.moneyavg = row.moneyavgshort = row.moneyavgmiddle = row.price2;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::optional<GrowthRow> LongRecentRow(const std::string& code, const PriceHistory& history,
                                       std::chrono::sys_days today) {
  constexpr std::size_t kDays = 120;
  const PriceHistory lines =
      LinesBetween(history, DateNumber(today - std::chrono::days(186)), DateNumber(today));
  // At least 120 lines are required, which also covers the more-than-ten rule.
  if (lines.size() <= 10 || lines.size() < kDays) return std::nullopt;
  // Newest first, as the lines are walked back from the last one.
  std::vector<double> amounts;
  // amounts[0] is the newest line's amount, so first(10) and first(20) are the last 10 and 20
  // lines.
  for (std::size_t i = 0; i < kDays; ++i) amounts.push_back(lines[lines.size() - 1 - i].amount);
  const double newestClose = lines.back().close;
  // The oldest of the last 120 lines; with 130 lines it is index 10.
  const double oldestClose = lines[lines.size() - kDays].close;
  const auto growth = StoredGrowth(oldestClose, newestClose);
  if (!growth) return std::nullopt;
  GrowthRow row;
  row.code = code;
  row.year = kRecentYear;
  row.month = kRecentYear;
  row.growth = growth;
  row.price1 = RoundAsPrinted(oldestClose);
  row.price2 = RoundAsPrinted(newestClose);
  row.moneyavg = RoundAsPrinted(Mean(amounts));
  row.moneyavgshort = RoundAsPrinted(Mean(std::span(amounts).first(10)));
  row.moneyavgmiddle = RoundAsPrinted(Mean(std::span(amounts).first(20)));
  return row;
}

std::optional<double> BetaAgainstIndex(const std::vector<double>& indexGrowths,
                                       const std::vector<MonthGrowth>& stock) {
  if (stock.size() < 3) return std::nullopt;
  std::vector<double> index = indexGrowths;
  // Erasing from month 12 downward keeps the positions of lower months valid. For example, a stock
  // missing months 3 and 7 loses positions 6 and then 2, leaving 10 index growths.
  for (int month = 12; month >= 1; --month) {
    const bool held = std::any_of(stock.begin(), stock.end(),
                                  [&](const MonthGrowth& row) { return row.month == month; });
    const auto position = static_cast<std::size_t>(month - 1);
    if (!held && position < index.size()) index.erase(index.begin() + static_cast<long>(position));
  }
  std::vector<double> growths;
  growths.reserve(stock.size());
  for (const MonthGrowth& row : stock) growths.push_back(row.growth);
  const double indexMean = Mean(index);
  const double stockMean = Mean(growths);
  // Both sums are divided by the stock's count of growths, so n cancels in the ratio.
  const auto n = static_cast<double>(growths.size());
  double covariance = 0;
  // A stock with a month twice has more growths than the index months: pair what can be paired.
  for (std::size_t k = 0; k < std::min(growths.size(), index.size()); ++k) {
    covariance += (growths[k] - stockMean) * (index[k] - indexMean);
  }
  covariance /= n;
  double variance = 0;
  for (const double growth : index) variance += (growth - indexMean) * (growth - indexMean);
  variance /= n;
  // An index with the same growth in every kept month has no spread, and the stock gets no beta.
  if (variance == 0) return std::nullopt;
  const double beta = covariance / variance;
  if (!std::isfinite(beta)) return std::nullopt;
  return RoundAsPrinted(beta);
}

}  // namespace quillon
