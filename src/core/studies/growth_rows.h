#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/history/price_bar.h"

namespace quillon {

// One row of Week52Top (per stock and month; year and month 888 for the recent rows) or of
// Week52Top2, with the figures a builder leaves in it. Figures are already rounded as stored.
struct GrowthRow {
  std::string code;
  int year = 0;
  int month = 0;
  std::optional<double> growth, growthhalf, growth2, growth1year, growth2year, growth3year;
  std::optional<double> price1, price2;
  std::optional<std::string> date1, date2;  // yyyymmdd
  std::optional<double> moneyavg, moneyavgshort, moneyavgmiddle;

  friend bool operator==(const GrowthRow&, const GrowthRow&) = default;
};

inline constexpr int kRecentYear = 888;  // year and month of the recent rows

// The month rows of four years before the data year to the data year (2008 to 2012 for 2012):
// a month with more than ten price lines gets its growth from
// its first to its last close; growth2 is the next calendar month's growth; the compound
// figures span the last 3, 6, 12 and 24 months that had rows. A month whose first or last close
// is below 0.01 has no growth and gets no row (so do the windows of the other builders).
std::vector<GrowthRow> MonthlyGrowthRows(const std::string& code, const PriceHistory& history,
                                         const DataYears& years);

// The short recent row: growthhalf, prices and dates over the 56 days up to today, and growth
// over the 31 days up to today; none when the 56 days hold ten price lines or fewer.
std::optional<GrowthRow> ShortRecentRow(const std::string& code, const PriceHistory& history,
                                        std::chrono::sys_days today);

// The 60-day rows (Week52Top2) of four years before the data year to the year after it (2008 to
// 2013 for 2012): for each month, the 60 closes up to the first price line on or after the
// month's 31st.
std::vector<GrowthRow> SixtyDayRows(const std::string& code, const PriceHistory& history,
                                    const DataYears& years);

// The long recent row: growth over the last 120 price lines of the 186 days up to today, and
// the mean amounts of the last 120, 10 and 20 of them.
std::optional<GrowthRow> LongRecentRow(const std::string& code, const PriceHistory& history,
                                       std::chrono::sys_days today);

// A stock's 60-day growth of one month, as Week52Top2 holds it.
struct MonthGrowth {
  int month = 0;
  double growth = 0;
};

// The beta of a stock's monthly growths against the index's twelve of the same year: the index
// loses the months the stock has no row for. None for fewer than three months or an index that
// did not move.
std::optional<double> BetaAgainstIndex(const std::vector<double>& indexGrowths,
                                       const std::vector<MonthGrowth>& stock);

}  // namespace quillon
