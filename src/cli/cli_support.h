#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "cli/cli_context.h"
#include "core/app/app_state.h"
#include "core/db/app_database.h"
#include "core/studies/study_progress.h"

namespace quillon {

// The state as the desktop program has it after start-up: settings and cache files loaded;
// what could not be loaded is printed as a warning.
struct LoadedState {
  explicit LoadedState(const CliContext& context);
  AppState state;
};

// A true date written YYYY-MM-DD.
bool IsDay(const std::string& text);
// A date written YYYY-MM-DD; a usage error (exit 2) naming the option otherwise.
std::chrono::sys_days ParseDay(const std::string& text, const std::string& option);

// Opens the database quillon.ini selects, at the given server address (empty: the first line of
// ip.txt, else this machine). A failure to open is the command's failure.
void OpenHomeDatabase(const CliContext& context, const std::filesystem::path& home,
                      const std::string& server, AppDatabase& database);

// Progress of a long study on standard error, one line rewritten in place, only when standard
// error is a terminal. Never cancels: Ctrl+C ends the process, and the study's transaction with
// it.
class CliProgress final : public StudyProgress {
 public:
  explicit CliProgress(const CliContext& context);
  ~CliProgress() override;
  bool step(int done, int count, const std::string& what) override;

 private:
  std::ostream& err_;
  bool shown_;
  bool dirty_ = false;
};

}  // namespace quillon
