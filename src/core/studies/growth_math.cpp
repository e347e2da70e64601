/*
 * Numeric helpers behind the growth rows: compound growth, the mean, rounding to the six decimals
 * the tables store, and a sliding window of the latest growths.
 */
#include "core/studies/growth_math.h"

#include <charconv>
#include <vector>

namespace quillon {

double CompoundGrowth(std::span<const double> growths) {
  // Starts from 1000 and scales back by 0.001. For example, growths 0.1 and 0.2 give 1000·1.1·1.2
  // = 1320, and (1320 − 1000)·0.001 = 0.32.
  double product = 1000;
  for (const double growth : growths) product *= 1 + growth;
  return (product - 1000) * 0.001;
}

double Mean(std::span<const double> values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (const double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

double RoundAsPrinted(double value) {
  char text[400];
  const auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (printed.ec != std::errc()) return value;
  double read = value;
  std::from_chars(text, printed.ptr, read);
  return read;
}

void GrowthWindow::push(double growth) {
  if (values_.size() == capacity_) values_.pop_front();
  values_.push_back(growth);
}

double GrowthWindow::compound() const {
  const std::vector<double> values(values_.begin(), values_.end());
  return CompoundGrowth(values);
}

}  // namespace quillon
