#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/table.h"
#include "core/db/app_database.h"
#include "core/history/price_store.h"
#include "core/lists/report_list.h"
#include "core/positions/pair_replay.h"

namespace quillon {

inline constexpr const char* kPairColumnSpec = "代码,100;代码2,100;日期,100;录入日期,100";

// A logged pair: its two codes, the start date of its replay ("%Y-%m-%d", empty for every stored
// day) and the time it was entered ("%Y%m%d%H%M%S"), which is its key.
struct WavePair {
  std::string code, code2, startDate, key;
};

// What the pair wave log panel shows and does: the pairs of stocks kept in stockwave, and the
// replay of switching between the two stocks of a pair over their daily prices in the price
// store.
class PairWaveLog {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  PairWaveLog(AppDatabase& database, PriceStore& store, const Table& stockTable, Prompter& prompter,
              Clock clock = std::chrono::system_clock::now);

  // The name of a code typed or chosen; nothing when the stock table does not hold the code.
  std::optional<std::string> nameOf(const std::string& code) const;

  // "刷新": reads the pairs anew, in the order they were entered. A database error is shown
  // with its own text; the pairs read before it stay listed.
  bool refresh();
  ReportList& pairList() { return pairs_; }
  ReportList& replayList() { return replay_; }
  // The pair in a row of the pair list, or the pair with a key.
  std::optional<WavePair> pairAt(std::size_t row) const;
  std::optional<WavePair> find(const std::string& key) const;

  // "添加": "资料不全" for an empty code or the same code twice. The key is the time now, or the
  // next second no pair has taken; it is returned.
  std::optional<std::string> add(const std::string& code, const std::string& code2);
  // Each asks first, acts on the rows with the key and reads the pairs anew.
  bool modifyDate(const std::string& key, std::chrono::sys_days startDate);
  bool remove(const std::string& key);

  // Replays a pair into the replay list. Day counts that rule the replay out are shown and leave
  // the list as it was (false); a day skipped for a price of 0 is reported once.
  bool replay(const WavePair& pair);
  int trades() const { return trades_; }

 private:
  std::vector<PriceDay> days(const std::string& code, const std::string& after);
  std::string label(const std::string& code) const;
  bool keyTaken(const std::string& key);

  AppDatabase& database_;
  PriceStore& store_;
  const Table& stockTable_;
  Prompter& prompter_;
  Clock clock_;
  ReportList pairs_;
  ReportList replay_;
  int trades_ = 0;
};

}  // namespace quillon
