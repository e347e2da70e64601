#include "core/studies/breakout_study.h"

#include <cstdio>
#include <fstream>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/history/export_file.h"
#include "core/studies/growth_builder.h"

namespace quillon {
namespace {

constexpr int kWarmUp = 180;
constexpr float kSuccess = 1.2f;
constexpr float kFailure = 0.8f;

std::string StartTimeText() {
  std::string text = LocalTimeText();  // "%Y-%m-%d %H:%M:%S"
  for (char& c : text) {
    if (c == ' ' || c == ':') c = '-';
  }
  return text;
}

// Creates the file only when no file of that name exists: two runs never take one name.
bool CreateNew(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.string().c_str(), "wbx");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// The detailed log's path, taken at once: the start time, with "-2", "-3", ... added when a run
// of the same second has it already. Empty when the folder takes no file at all.
std::filesystem::path ClaimLogPath(const std::filesystem::path& folder, const std::string& stem) {
  constexpr int kNames = 1000;
  std::filesystem::path path = folder / (stem + ".txt");
  for (int n = 2; n <= kNames; ++n) {
    if (CreateNew(path)) return path;
    path = folder / Format("%s-%d.txt", stem.c_str(), n);
  }
  return CreateNew(path) ? path : std::filesystem::path();
}

bool Append(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

BreakoutCounts WalkBreakouts(const std::string& code, const std::vector<BreakoutDay>& days,
                             std::int32_t recentFrom, std::int32_t recentTo, std::string& log,
                             std::string& targets) {
  BreakoutCounts counts;
  if (days.empty()) return counts;
  float high = days.front().price;
  float breakoutHigh = high;
  int warm = 0;
  std::size_t i = 0;
  while (i < days.size()) {
    const bool newHigh = days[i].price > high;
    if (newHigh) {
      high = days[i].price;
      breakoutHigh = days[i].price;
    }
    // The first rows only set the high.
    if (warm < kWarmUp) {
      ++warm;
      ++i;
      continue;
    }
    if (!newHigh) {
      ++i;
      continue;
    }
    const float p1 = days[i].price;
    const std::int32_t day1 = days[i].date;
    const std::string date1 = DateNumberText(day1);
    if (day1 >= recentFrom && day1 <= recentTo) {
      targets += Format(
          "stockcode:%s   date:%s   price:%0.2f maxprice:%0.2f successcount:%d   "
          "failedcount:%d\r\n",
          code.c_str(), date1.c_str(), static_cast<double>(p1), static_cast<double>(breakoutHigh),
          counts.successes, counts.failures);
    }
    std::size_t decided = 0;
    for (std::size_t j = i + 1; j < days.size() && decided == 0; ++j) {
      const float price = days[j].price;
      if (price >= high) high = price;
      const float ratio = price / p1;
      if (price > p1 && ratio >= kSuccess) {
        log +=
            Format("success: price1:%0.2f,maxprice:%0.2f,date1:%s  price2:%0.2f,date2:%s %0.2f\r\n",
                   static_cast<double>(p1), static_cast<double>(breakoutHigh), date1.c_str(),
                   static_cast<double>(price), DateNumberText(days[j].date).c_str(),
                   static_cast<double>(ratio - 1));
        ++counts.successes;
        counts.successDays += static_cast<long long>(j - i);
        decided = j;
      } else if (price < p1 && ratio <= kFailure) {
        log += Format("faild: price1:%0.2f,date1:%s  price2:%0.2f,date2:%s %0.2f\r\n",
                      static_cast<double>(p1), date1.c_str(), static_cast<double>(price),
                      DateNumberText(days[j].date).c_str(), static_cast<double>(1 - ratio));
        ++counts.failures;
        decided = j;
      }
    }
    if (decided == 0) {
      // Undecided at the end: the high now holds the highest later price, so nothing more
      // breaks out.
      ++i;
      continue;
    }
    i = decided + 1;
    high = 0;
    warm = 0;
  }
  return counts;
}

std::string BreakoutSummary(const BreakoutCounts& totals) {
  const int decided = totals.successes + totals.failures;
  std::string text =
      Format("successcount:%d   failedcount:%d\r\n", totals.successes, totals.failures);
  text += decided == 0 ? std::string("successrate:-\r\n")
                       : Format("successrate:%0.3f\r\n", static_cast<double>(totals.successes) /
                                                             static_cast<double>(decided));
  text += totals.successes == 0
              ? std::string("successdayrate:-\r\n")
              : Format("successdayrate:%0.2f\r\n", static_cast<double>(totals.successDays) /
                                                       static_cast<double>(totals.successes));
  return text;
}

std::string BreakoutSummaryInWords(const BreakoutCounts& totals) {
  const int decided = totals.successes + totals.failures;
  std::string text =
      Format("新高之后先涨 20%% 的 %d 次, 先跌 20%% 的 %d 次", totals.successes, totals.failures);
  if (decided > 0) {
    text += Format(", 成功率 %.1f%%", 100.0 * totals.successes / static_cast<double>(decided));
  }
  if (totals.successes > 0) {
    text += Format(", 成功平均用了 %.2f 个交易日",
                   static_cast<double>(totals.successDays) / totals.successes);
  }
  return text;
}

std::vector<BreakoutDay> BreakoutStudy::days(const std::string& code) {
  std::vector<BreakoutDay> days;
  const auto prices = store_.prices(code);
  if (!prices) return days;
  const PriceSeries& series = prices->series;
  // A day without trade (or a history without a volume at all) is no price to break out from.
  if (!series.has(PriceField::Volume) || !series.has(PriceField::Close)) return days;
  const auto volume = series.fields[static_cast<std::size_t>(PriceField::Volume)];
  const auto close = series.fields[static_cast<std::size_t>(PriceField::Close)];
  days.reserve(series.size());
  for (std::size_t i = 0; i < series.size(); ++i) {
    if (volume[i] > 1) days.push_back({series.date[i], static_cast<float>(close[i])});
  }
  return days;
}

BreakoutOutcome BreakoutStudy::run(const std::vector<std::string>& codes, StudyProgress& progress) {
  BreakoutOutcome outcome;
  const auto folder = home_ / "log3";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  outcome.targets = folder / "target.txt";
  outcome.cumulative = folder / "log.txt";
  outcome.log = ClaimLogPath(folder, startTime_.empty() ? StartTimeText() : startTime_);
  if (outcome.log.empty()) {
    prompter_.error("无法写入 " + folder.string());
    return outcome;
  }

  // A given day wins; else the index's last day when the data end more than a month ago.
  const RecentEnd end = today_ ? RecentEnd{*today_, false}
                               : RecentWindowEnd(store_.load(kIndexCode).get(), LocalToday());
  outcome.note = RecentEndNote(end);
  const auto today = end.day;
  const std::int32_t recentFrom = DateNumberOf(today - std::chrono::days(120));
  const std::int32_t recentTo = DateNumberOf(today);
  std::string log;
  std::string targets;
  const int count = static_cast<int>(codes.size());
  for (int i = 0; i < count; ++i) {
    const std::string& code = codes[static_cast<std::size_t>(i)];
    if (!progress.step(i, count, code)) {
      outcome.cancelled = true;
      break;
    }
    log += Format("[%s]\r\n", code.c_str());
    const BreakoutCounts stock =
        WalkBreakouts(code, days(code), recentFrom, recentTo, log, targets);
    log += Format("[%s]end successcount:%d   failedcount:%d\r\n\r\n\r\n", code.c_str(),
                  stock.successes, stock.failures);
    outcome.totals.successes += stock.successes;
    outcome.totals.failures += stock.failures;
    outcome.totals.successDays += stock.successDays;
    ++outcome.stocksDone;
  }
  if (outcome.cancelled) {
    outcome.summary = Format("cancelled after %d of %d stocks\r\n", outcome.stocksDone, count);
  }
  outcome.summary += BreakoutSummary(outcome.totals);
  log += outcome.summary;

  outcome.written = WriteFileAtomically(outcome.log, log, error) &&
                    WriteFileAtomically(outcome.targets, targets, error) &&
                    Append(outcome.cumulative, outcome.summary);
  if (!outcome.written) prompter_.error("无法写入 " + folder.string() + ": " + error.message());
  return outcome;
}

}  // namespace quillon
