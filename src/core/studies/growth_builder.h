#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/history/price_store.h"

namespace quillon {

// The five builders of the growth tables.
enum class GrowthBuild { Monthly, ShortRecent, SixtyDay, LongRecent, Beta };

inline constexpr const char* kIndexCode = "999999";

struct GrowthBuildOutcome {
  enum class State { Done, Cancelled, Failed } state = State::Done;
  long long rows = 0;  // rows written (none stay after a cancel or failure)
  std::string error;   // the database's text when it failed
  std::string note;    // how the recent windows were measured, when not from today
};

// The day the recent builders count their windows back from: today, or the index history's
// last day when the data end more than a month before today.
struct RecentEnd {
  std::chrono::sys_days day;
  bool dataEnd = false;
};
RecentEnd RecentWindowEnd(const PriceHistory* indexHistory, std::chrono::sys_days today);
// " (按数据最后日期 2013-06-28 计算)" when the windows end on the data's last day; else empty.
std::string RecentEndNote(const RecentEnd& end);

// The question before a build: it says what the build replaces, whatever the codes, and how
// the recent windows are measured (the note).
std::string GrowthBuildQuestion(GrowthBuild build, const std::string& note = "");

// What a finished build tells the user.
std::string GrowthBuildMessage(GrowthBuild build, const GrowthBuildOutcome& outcome);

// Builds one of the growth tables of a data year's era for a list of codes whose first is the
// index 999999. Each
// build clears its rows first and writes in one transaction: a cancel or a database failure
// rolls it back, so the table keeps what it held. Histories come from the price store, once per
// stock; a stock without prices gets no rows, and a store without a single price fails the
// build before anything is cleared.
class GrowthTableBuilder {
 public:
  GrowthTableBuilder(AppDatabase& database, PriceStore& store, Prompter& prompter,
                     const DataYears& years)
      : database_(database), store_(store), prompter_(prompter), years_(years) {}

  // The recent builders count their windows back from this day, whatever the data.
  void setToday(std::chrono::sys_days today) { today_ = today; }
  // The day they count back from: the given day, else today or the data's last day.
  RecentEnd recentEnd();
  // How a build measures its windows, for its question; empty unless it ends on the data's end.
  std::string recentNote(GrowthBuild build);

  GrowthBuildOutcome build(GrowthBuild build, const std::vector<std::string>& codes,
                           StudyProgress& progress);

 private:
  // Each writes its rows; false when the user cancelled.
  bool writeHistoryRows(GrowthBuild build, const std::vector<std::string>& codes,
                        StudyProgress& progress);
  bool writeBeta(const std::vector<std::string>& codes, StudyProgress& progress);
  bool forEachHistory(const std::vector<std::string>& codes, StudyProgress& progress,
                      const std::function<void(const std::string&, const PriceHistory&)>& visit);

  AppDatabase& database_;
  PriceStore& store_;
  Prompter& prompter_;
  DataYears years_;
  std::optional<std::chrono::sys_days> today_;
  std::optional<RecentEnd> recentEnd_;
  long long rows_ = 0;
};

}  // namespace quillon
