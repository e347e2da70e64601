#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data/table.h"

namespace quillon {

inline constexpr const char* kReplayColumnSpec =
    "代码,100;代码2,100;价格1,100;价格2,100;数量1,100;数量2,100;日期,100;状态,100";

// One stored day of a stock: its date "%Y-%m-%d" and its price.
struct PriceDay {
  std::string date;
  float price = 0;
};

// The weekday of a "%Y-%m-%d" date as one digit: "1" Monday to "7" Sunday, "9" for a text that
// is no date, "8" for a text that is not 10 characters long.
char WeekdayDigit(std::string_view date);

struct PairReplay {
  // "对比天数异常" or "天数异常" when the day counts rule the replay out; then no rows.
  std::string refusal;
  // The message of each day skipped for a price of 0, in date order ("出错了2", "出错了3" or
  // "出错了4": where that price would have been divided by).
  std::vector<std::string> zeroPriceMessages;
  Table rows;  // one a common day, the eight columns of kReplayColumnSpec
  int trades = 0;
};

// Replays the switching of two stocks over their common days: equal money in both to start,
// and a fixed sum moved from the winner to the laggard whenever one has outrun the other by more
// than 1.5 % since the last switch. labelA and labelB head every row ("code-name").
PairReplay ReplayPair(const std::string& labelA, const std::string& labelB,
                      const std::vector<PriceDay>& a, const std::vector<PriceDay>& b);

}  // namespace quillon
