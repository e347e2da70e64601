#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/base/study_progress.h"
#include "core/history/price_store.h"

namespace quillon {

// One day of a stock, the close in single precision as the study compares it.
struct BreakoutDay {
  std::int32_t date = 0;  // yyyymmdd, written out only for the few days a log line names
  float price = 0;
};

struct BreakoutCounts {
  int successes = 0;
  int failures = 0;
  long long successDays = 0;  // rows from each breakout to its success
};

// One stock's walk: after 180 rows of warm-up a strict new high is a breakout; it succeeds when
// a later price reaches 1.2 times it and fails when one falls to 0.8 times it, and the walk
// starts again (high 0, warm-up again) after the deciding row. Writes the stock's lines of the
// detailed log and, for breakouts dated from recentFrom to recentTo, of the breakout list.
BreakoutCounts WalkBreakouts(const std::string& code, const std::vector<BreakoutDay>& days,
                             std::int32_t recentFrom, std::int32_t recentTo, std::string& log,
                             std::string& targets);

// The summary lines: the counts, the success rate and the success-day rate ("-" for a rate
// whose divisor is 0).
std::string BreakoutSummary(const BreakoutCounts& totals);
// The same in words, as the desktop program shows it above the log: "新高之后先涨 20% 的 29 次,
// 先跌 20% 的 23 次, 成功率 55.8%, 成功平均用了 30.21 个交易日".
std::string BreakoutSummaryInWords(const BreakoutCounts& totals);

struct BreakoutOutcome {
  bool cancelled = false;
  bool written = false;  // the three files
  int stocksDone = 0;
  BreakoutCounts totals;
  std::string summary;
  std::string note;  // how the recent window was measured, when not from today
  std::filesystem::path log, targets, cumulative;  // in <home>/log3
};

// The breakout study over the stocks' daily prices in the price store (the days with a volume
// over 1 手, in date order): writes the detailed log named by the start time, target.txt with
// the breakouts of the last 120 days, and appends the summary to log.txt. A cancel writes the
// summary of the stocks done, marked as cancelled. The recent window ends today, or on the
// index's last day when the data end more than a month before today (the note says so). A second
// run in the same second names its detailed log with "-2" added (then "-3", ...).
class BreakoutStudy {
 public:
  BreakoutStudy(PriceStore& store, std::filesystem::path home, Prompter& prompter)
      : store_(store), home_(std::move(home)), prompter_(prompter) {}

  void setToday(std::chrono::sys_days today) { today_ = today; }
  // The start time that names the detailed log, "%Y-%m-%d-%H-%M-%S" (default: now).
  void setStartTime(std::string text) { startTime_ = std::move(text); }

  BreakoutOutcome run(const std::vector<std::string>& codes, StudyProgress& progress);

 private:
  std::vector<BreakoutDay> days(const std::string& code);

  PriceStore& store_;
  std::filesystem::path home_;
  Prompter& prompter_;
  std::optional<std::chrono::sys_days> today_;
  std::string startTime_;
};

}  // namespace quillon
