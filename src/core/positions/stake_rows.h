#pragma once

#include <string>

#include "core/data/table.h"
#include "core/positions/stake_prices.h"

namespace quillon {

inline constexpr const char* kStakeColumnSpec =
    "id,0;代码,100;名称,100;数量,100;初始成本,100;当日股价,100;买入价格,100;初始溢价,100;"
    "上涨,100;价格1/价格2,100;盈亏,100;投资日期,100;到期日期,100";

// A stockchild row as stored: every value a text.
struct StakeRecord {
  std::string id, childcode, childname, childcount, childvalue, oldprice, buyprice, buydate,
      expirationdate;
};

// A stake's list row and the figures the totals add up.
struct StakeRow {
  Row texts;          // the 13 texts of the stake list
  double cost = 0;    // the initial cost as its text reads back, in 亿
  double profit = 0;  // premium plus rise, each as its text reads back
};

// The row of a stake, priced with the closes LookupStakePrices found for it. A cost that reads
// back as 0 shows "-" for the ratio instead of dividing by it.
StakeRow MakeStakeRow(const StakeRecord& record, const StakePrices& prices);

// The three totals above the list, summed in single precision.
class StakeTotals {
 public:
  void add(const StakeRow& row);
  std::string costText() const;    // "初始成本:%0.4f"
  std::string profitText() const;  // "赢亏:%0.4f"
  std::string ratioText() const;   // "幅度:%0.2f", "幅度:-" without a cost

 private:
  float cost_ = 0;
  float profit_ = 0;
};

}  // namespace quillon
