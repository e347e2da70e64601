#include "core/data/derived_fields.h"

#include <algorithm>
#include <cmath>

namespace quillon {

double Cents(double value) { return std::round(value * 100) / 100; }

std::optional<double> Ratio(std::optional<double> over, std::optional<double> under) {
  if (!over || !under || *under == 0) return std::nullopt;
  return Cents(*over / *under);
}

std::optional<double> CappedRoeAverage(const ValueOfYear& roe, int lastYear) {
  constexpr double kCap = 35;
  double sum = 0;
  bool any = false;
  for (int year = lastYear - kAverageYears + 1; year <= lastYear; ++year) {
    const std::optional<double> value = roe(year);
    if (!value) continue;
    sum += std::min(*value, kCap);
    any = true;
  }
  if (!any) return std::nullopt;
  return Cents(sum * 0.2);
}

std::optional<double> FiveYearMean(const ValueOfYear& value, int lastYear) {
  double sum = 0;
  int count = 0;
  for (int year = lastYear - kAverageYears + 1; year <= lastYear; ++year) {
    const std::optional<double> found = value(year);
    if (!found) continue;
    sum += *found;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return Cents(sum / count);
}

}  // namespace quillon
