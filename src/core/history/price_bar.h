#pragma once

#include <cstdint>
#include <vector>

namespace quillon {

// One trading day of a terminal export: the date as the number yyyymmdd, the close and the
// traded amount in yuan.
struct PriceBar {
  std::int32_t date = 0;
  double close = 0;
  double amount = 0;

  friend bool operator==(const PriceBar&, const PriceBar&) = default;
};

// A close under a cent is no price (a suspended day exported as 0): nothing is bought, sold or
// measured from it.
inline constexpr double kLowestPrice = 0.01;

// A history in file order (ascending dates); nothing ever sorts it.
using PriceHistory = std::vector<PriceBar>;

}  // namespace quillon
