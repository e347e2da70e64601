/*
 * Turns one stored stake and its two closes into a list row plus the figures the totals add up.
 * Cost, premium and rise are formatted to four decimals and then read back. That way the row's
 * numbers match its texts, and StakeTotals sums those rounded figures in float.
 */
#include "core/positions/stake_rows.h"

#include "core/base/format.h"
#include "core/base/numbers.h"

namespace quillon {
namespace {

constexpr double kYi = 0.00000001;  // yuan to 亿

}  // namespace

StakeRow MakeStakeRow(const StakeRecord& record, const StakePrices& prices) {
  const double shares = ReadDouble(record.childcount);
  // For example, childvalue 250000000 gives "2.5000".
  const std::string cost = Format("%0.4f", ReadDouble(record.childvalue) * kYi);
  const std::string premium =
      Format("%0.4f", (ReadDouble(record.oldprice) - ReadDouble(record.buyprice)) * shares * kYi);
  const std::string rise =
      Format("%0.4f", (ReadDouble(prices.price2) - ReadDouble(prices.price1)) * shares * kYi);
  StakeRow row;
  row.cost = ReadDouble(cost);
  // The profit is the sum of the two rounded figures, not of the unrounded products.
  row.profit = ReadDouble(premium) + ReadDouble(rise);
  const std::string ratio =
      row.cost == 0 ? std::string("-") : Format("%0.2f", row.profit / row.cost);
  row.texts = {record.id,
               record.childcode,
               record.childname,
               record.childcount,
               cost,
               record.oldprice,
               record.buyprice,
               premium,
               rise,
               prices.price1 + "/" + prices.price2,
               Format("%0.4f/", row.profit) + ratio,
               record.buydate,
               record.expirationdate};
  return row;
}

void StakeTotals::add(const StakeRow& row) {
  cost_ += static_cast<float>(row.cost);
  profit_ += static_cast<float>(row.profit);
}

std::string StakeTotals::costText() const {
  return Format("初始成本:%0.4f", static_cast<double>(cost_));
}

std::string StakeTotals::profitText() const {
  return Format("赢亏:%0.4f", static_cast<double>(profit_));
}

std::string StakeTotals::ratioText() const {
  // An empty list leaves cost_ at 0, which shows "幅度:-".
  if (cost_ == 0) return "幅度:-";
  return Format("幅度:%0.2f", static_cast<double>(profit_ / cost_));
}

}  // namespace quillon
