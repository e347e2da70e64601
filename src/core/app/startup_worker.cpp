#include "core/app/startup_worker.h"

#include <cstdlib>

#include "core/app/cache_rebuild.h"
#include "core/base/program_version.h"

namespace quillon {

void RunStartupWorker(AppState& state, AppDatabase& database, Prompter& prompter,
                      const std::string& updatePage, const StartupTargets& targets) {
  if (state.login.online && state.login.serverUpdateTime > state.settings.dataDate) {
    try {
      // The login has just read the server's parameters; the version check below uses them.
      StartupTargets refresh = targets;
      refresh.readServerParameters = false;
      RefreshFromServer(database, state, prompter, refresh);
    } catch (const std::exception&) {
      // A failed refresh leaves the old data; the version check still runs.
    }
  }
  const int version = VersionNumber(ProgramFileVersion());
  if (version < state.login.serverVersion) {
    // Without a page set for this site there is no address to send the user to.
    if (updatePage.empty()) {
      prompter.message("发现新版本. 请向为您安装 Quillon 的人要新版本, 覆盖安装即可!");
    } else {
      prompter.message("发现新版本. 请您从网站" + updatePage + "下载覆盖安装即可!");
      prompter.open(updatePage);
    }
  }
  state.startupDone = 1;
}

StartupWorkerThread::StartupWorkerThread(EndProcess endProcess)
    : endProcess_(std::move(endProcess)) {}

StartupWorkerThread::~StartupWorkerThread() {
  if (!thread_.joinable()) return;
  if (done_) {
    thread_.join();
  } else {
    endProcess_();
  }
}

void StartupWorkerThread::start(std::function<void()> run) {
  done_ = false;
  thread_ = std::thread([this, run = std::move(run)] {
    try {
      run();
    } catch (...) {
      // The worker reports its own failures; nothing may escape its thread.
    }
    done_ = true;
  });
}

void StartupWorkerThread::finish(std::chrono::milliseconds limit,
                                 const std::function<void()>& keepAnswering) {
  if (waited_ || !thread_.joinable()) return;
  waited_ = true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done_ && std::chrono::steady_clock::now() < deadline) keepAnswering();
  if (done_) {
    thread_.join();
  } else {
    endProcess_();
  }
}

void StartupWorkerThread::EndProcessNow() { std::_Exit(0); }

}  // namespace quillon
