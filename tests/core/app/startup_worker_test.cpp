#include "core/app/startup_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/db/sqlite_backend.h"
#include "core/screening/own_stock_files.h"
#include "demo/demo_home.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

namespace quillon {
namespace {

class StartupWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReadStartupSettings(state_);
    database_.open(std::make_unique<SqliteBackend>(home_.path() / "server.db"));
  }

  test::DemoTempHome home_{test::SmallDemo(8)};
  AppState state_{home_.path()};
  AppDatabase database_;
  test::RecordingPrompter prompter_;
};

TEST_F(StartupWorkerTest, NewerServerDataIsFetchedAndHandedOver) {
  state_.login.online = 1;
  state_.login.serverUpdateTime = "2099-01-01 00:00:00";
  state_.startupDone = 0;
  std::string title;
  bool screeningTookOver = false;
  StartupTargets targets;
  targets.screeningPanelOpen = [] { return true; };
  targets.screeningTakeOver = [&] { screeningTookOver = true; };
  targets.setTitle = [&](const std::string& t) { title = t; };
  RunStartupWorker(state_, database_, prompter_, "http://update", targets);
  EXPECT_TRUE(screeningTookOver);
  EXPECT_TRUE(state_.tables.stockTable.empty());  // the open panel takes the stocks itself
  EXPECT_EQ(state_.tables.stagingStock.size(), 8u);
  EXPECT_EQ(state_.tables.marketFigures.size(), 12u);  // no market panel: handed over here
  EXPECT_EQ(title.rfind("Quillon(数据日期:", 0), 0u);
  EXPECT_EQ(state_.startupDone, 1);
  EXPECT_TRUE(prompter_.messages.empty());
}

// A stock view that fails: the open panel is not asked to take rows over, the live stocks stay,
// the market figures still come, and the stamp stays for the next start to try again.
TEST_F(StartupWorkerTest, AFailedPartIsNotHandedOverAndTheStampStays) {
  state_.tables.stockTable = {{"live"}};
  database_.execute("drop view mainview");
  state_.login.online = 1;
  state_.login.serverUpdateTime = "2099-01-01 00:00:00";
  const std::string dataDate = state_.settings.dataDate;
  bool screeningTookOver = false;
  std::string title;
  StartupTargets targets;
  targets.screeningPanelOpen = [] { return true; };
  targets.screeningTakeOver = [&] { screeningTookOver = true; };
  targets.setTitle = [&](const std::string& t) { title = t; };
  RunStartupWorker(state_, database_, prompter_, "http://update", targets);
  EXPECT_FALSE(screeningTookOver);
  EXPECT_EQ(state_.tables.stockTable, Table{{"live"}});
  EXPECT_EQ(state_.tables.marketFigures.size(), 9u);
  EXPECT_EQ(state_.settings.dataDate, dataDate);
  EXPECT_EQ(ReadAppSettings(home_.path()).dataDate, dataDate);
  EXPECT_TRUE(title.empty());
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].rfind("出错了", 0), 0u);
  EXPECT_EQ(state_.startupDone, 1);
}

// The worker's refresh and the window's own-stock saves rewrite config.ini at the same time;
// each change lands, one writer at a time.
TEST_F(StartupWorkerTest, RefreshAndOwnStockSavesShareTheSettingsRecord) {
  Table own = {{"000001", "a", "1", "2", "2012-01-01 00:00:00"}};
  std::thread worker([&] {
    for (int i = 0; i < 10; ++i) RebuildFromDatabase(database_, state_, prompter_);
  });
  for (int i = 0; i < 30; ++i) {
    std::error_code error;
    own.push_back(own.front());
    ASSERT_EQ(WriteOwnStockFiles(state_, own, error), OwnStockSave::Saved) << error.message();
  }
  worker.join();
  const AppSettings written = ReadAppSettings(home_.path());
  EXPECT_EQ(written.ownStockCount, 31);
  EXPECT_EQ(written.stockCount, 8);
  EXPECT_EQ(written.marketRowCount, 12);
  EXPECT_EQ(written.dataDate.size(), 19u);
}

TEST_F(StartupWorkerTest, NoRefreshOfflineOrWhenTheStampIsNotNewer) {
  state_.settings.dataDate = "2012-05-01 10:00:00";
  state_.login.serverUpdateTime = "2012-05-01 10:00:00";
  state_.login.online = 1;
  RunStartupWorker(state_, database_, prompter_, "http://update", {});
  state_.login.online = 0;
  state_.login.serverUpdateTime = "2099-01-01 00:00:00";
  RunStartupWorker(state_, database_, prompter_, "http://update", {});
  EXPECT_TRUE(state_.tables.stockTable.empty());
  EXPECT_TRUE(state_.tables.stagingStock.empty());
  EXPECT_TRUE(prompter_.messages.empty());  // offline compares with 1000
}

TEST_F(StartupWorkerTest, AnOlderProgramPointsToTheUpdatePage) {
  state_.login.serverVersion = 1033;
  RunStartupWorker(state_, database_, prompter_, "http://update", {});
  EXPECT_TRUE(prompter_.messages.empty());
  state_.login.serverVersion = 1034;
  RunStartupWorker(state_, database_, prompter_, "http://update", {});
  EXPECT_EQ(prompter_.messages,
            std::vector<std::string>{"发现新版本. 请您从网站http://update下载覆盖安装即可!"});
  EXPECT_EQ(prompter_.opened, std::vector<std::string>{"http://update"});
  // No page set for the site (the default): no address that leads nowhere, nothing opened.
  RunStartupWorker(state_, database_, prompter_, "", {});
  EXPECT_EQ(prompter_.messages.back(),
            "发现新版本. 请向为您安装 Quillon 的人要新版本, 覆盖安装即可!");
  EXPECT_EQ(prompter_.opened.size(), 1u);
}

// The window's close and its destruction both wait; only the first waits, and a worker still
// running after it ends the process instead of having its state destroyed under it.
TEST(StartupWorkerThread, WaitsOnceThenEndsTheProcessForAWorkerStillRunning) {
  std::promise<void> release;
  int endings = 0;
  int looks = 0;
  {
    StartupWorkerThread worker([&] { ++endings; });
    worker.start([stuck = release.get_future().share()] { stuck.wait(); });
    EXPECT_TRUE(worker.running());
    worker.finish(std::chrono::milliseconds(20), [&] {
      ++looks;
      std::this_thread::yield();
    });
    EXPECT_EQ(endings, 1);
    EXPECT_GT(looks, 0);
    const int looked = looks;
    worker.finish(std::chrono::seconds(300), [&] { ++looks; });  // the second: no wait at all
    EXPECT_EQ(looks, looked);
    EXPECT_EQ(endings, 1);
    release.set_value();  // here the process would be gone; the test lets the worker end
    test::WaitUntil([&] { return !worker.running(); });
  }
  EXPECT_EQ(endings, 1);

  StartupWorkerThread quick([&] { ++endings; });
  quick.start([] { throw std::runtime_error("escapes no thread"); });
  quick.finish(std::chrono::seconds(300), [] { std::this_thread::yield(); });
  EXPECT_FALSE(quick.running());
  EXPECT_EQ(endings, 1);
}

}  // namespace
}  // namespace quillon
