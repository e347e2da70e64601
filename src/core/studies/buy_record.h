#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/db/app_database.h"

namespace quillon {

inline constexpr const char* kBought = "买入";
inline constexpr const char* kSold = "卖出";
inline constexpr const char* kTracked = "跟踪";

// One stock of the buy record: its code, name and the date the list shows (the day of buying
// or of starting to track; the day of selling in the sold list).
struct BuyEntry {
  std::string code;
  std::string name;
  std::string date;

  // "600000-浦发银行 2012-03-05"
  std::string text() const { return code + "-" + name + " " + date; }
};

// The user's record of stocks bought, sold and tracked, in buystock.
class BuyRecord {
 public:
  explicit BuyRecord(AppDatabase& database) : database_(database) {}

  // The rows of one status, in the database's order.
  std::vector<BuyEntry> list(const std::string& status);
  // Every row: code, name, date, date2 and status.
  std::vector<std::vector<std::string>> all();
  void add(const BuyEntry& entry, const std::string& status);
  void remove(const std::string& code, const std::string& status);
  // Every row of the code is sold on the date, whatever its status.
  void sell(const std::string& code, const std::string& date);

 private:
  AppDatabase& database_;
};

// A shareholder count with its change against the next older count ("%0.2f", "-" when that
// count is 0).
struct HolderCount {
  std::string date;
  std::string count;  // as the database gave it, without a trailing ".0"
  std::string change;

  // "2012-06-30 60000    0.20"
  std::string text() const { return date + " " + count + "    " + change; }
};

// The shareholder counts of a stock, newest first, all but the oldest.
std::vector<HolderCount> ShareholderCounts(AppDatabase& database, const std::string& code);

}  // namespace quillon
