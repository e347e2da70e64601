#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace quillon {

// Where a code's daily prices come from, in the order that breaks a tie between histories that
// end on the same day: the terminal's studies export folder, its positions export folder, the
// database's stockdata (what the import and the server write), the terminal's day files.
enum class PriceSource : std::uint8_t { StudiesExport, PositionsExport, Stockdata, DayFile };
inline constexpr int kPriceSources = 4;

// "export", "positions", "stockdata", "day": the names the prices command takes and prints.
std::string_view PriceSourceName(PriceSource source);

// The fields of a day, each in one unit: prices in yuan, volume in 手 (100 shares), amount in
// yuan.
enum class PriceField : std::uint8_t { Open, High, Low, Close, Volume, Amount };
inline constexpr int kPriceFields = 6;

// A field the source does not give on a day is NaN; a field it never gives has no column.
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A history as columns in ascending date order: the date as the number yyyymmdd, then one
// column per field the source gives (empty for a field it lacks altogether).
struct PriceDays {
  std::vector<std::int32_t> date;
  std::array<std::vector<double>, kPriceFields> fields;

  std::size_t size() const { return date.size(); }
  std::vector<double>& column(PriceField field) { return fields[static_cast<std::size_t>(field)]; }
  const std::vector<double>& column(PriceField field) const {
    return fields[static_cast<std::size_t>(field)];
  }
};

// A history as the store hands it out: views of its columns, valid while the store that gave it
// is alive and not updated.
struct PriceSeries {
  PriceSource source = PriceSource::StudiesExport;
  std::span<const std::int32_t> date;
  std::array<std::span<const double>, kPriceFields> fields;

  std::size_t size() const { return date.size(); }
  bool has(PriceField field) const { return !fields[static_cast<std::size_t>(field)].empty(); }
  // The field of day i; a field the source lacks reads as 0, as a missing export field does.
  double value(PriceField field, std::size_t i) const {
    const auto column = fields[static_cast<std::size_t>(field)];
    return column.empty() ? 0.0 : column[i];
  }
};

inline PriceSeries SeriesOf(const PriceDays& days, PriceSource source) {
  PriceSeries series;
  series.source = source;
  series.date = days.date;
  for (int f = 0; f < kPriceFields; ++f) {
    series.fields[static_cast<std::size_t>(f)] = days.fields[static_cast<std::size_t>(f)];
  }
  return series;
}

}  // namespace quillon
