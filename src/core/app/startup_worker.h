#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/app/cache_rebuild.h"
#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "core/state/app_state.h"

namespace quillon {

// How the worker reaches the panels of the window.
using StartupTargets = RefreshTargets;

// The start-up worker's run: when logged in and the server's data is newer than the cache,
// rebuild the caches and hand the new rows over; then compare the program's version with the
// server's and point to the update page when it is older. Sets startupDone at the end.
void RunStartupWorker(AppState& state, AppDatabase& database, Prompter& prompter,
                      const std::string& updatePage, const StartupTargets& targets);

// The start-up worker's thread. The window waits for it once when it closes; a worker that is
// still running after the wait (a refresh stuck on the server) cannot be stopped, and the state
// it uses must not be destroyed under it: the process then ends at once.
class StartupWorkerThread {
 public:
  using EndProcess = std::function<void()>;
  explicit StartupWorkerThread(EndProcess endProcess = EndProcessNow);
  ~StartupWorkerThread();
  StartupWorkerThread(const StartupWorkerThread&) = delete;
  StartupWorkerThread& operator=(const StartupWorkerThread&) = delete;

  void start(std::function<void()> run);
  bool running() const { return !done_; }
  // Waits until the worker has ended, at most the limit, calling keepAnswering between looks
  // (the worker may be waiting for the caller's thread). Only the first call waits.
  void finish(std::chrono::milliseconds limit, const std::function<void()>& keepAnswering);

  static void EndProcessNow();

 private:
  std::thread thread_;
  std::atomic<bool> done_{true};
  bool waited_ = false;
  EndProcess endProcess_;
};

}  // namespace quillon
