// quillon-cli killed outright in the middle of a refresh, at moments spread over the refresh:
// the home it leaves loads as the caches before the refresh or after it, never as a mix or
// with empty rows, and the next refresh completes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/db/app_database.h"
#include "core/db/sqlite_backend.h"
#include "support/background_process.h"
#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

class KilledRefreshTest : public ::testing::Test {
 protected:
  test::CliResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home_.path().string()});
    return test::RunCli(args, scratch_.path());
  }

  std::string stockTable() {
    const auto table = run({"table", "stock"});
    // A kill between the table and its count leaves a count ahead of the file: the loader then
    // warns and shows the rows the file holds.
    EXPECT_EQ(table.exitCode, 0) << table.err;
    return table.out;
  }

  // The server loses a few stocks, so that each refresh writes a table of its own.
  void changeTheServer() {
    AppDatabase database;
    database.open(std::make_unique<SqliteBackend>(home_.path() / "server.db"));
    database.execute(
        "delete from stockinfo where code in (select code from stockinfo order by code limit 7)");
  }

  test::TempHome home_;
  test::TempHome scratch_;
};

TEST_F(KilledRefreshTest, TheHomeLoadsAsBeforeOrAfterTheRefresh) {
  std::filesystem::remove_all(home_.path());
  const auto demo =
      run({"demo", "--stocks", "1500", "--price-stocks", "0", "--stockdata-stocks", "0"});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"refresh"}).exitCode, 0);
  const auto refreshTime = std::chrono::steady_clock::now() - started;

  constexpr int kKills = 10;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const std::string before = stockTable();
    changeTheServer();
    {
      test::BackgroundProcess refresh(
          {QUILLON_CLI_PATH, "--home", home_.path().string(), "refresh"}, true);
      // From late in the reading to just past the end, the files being written near the end.
      std::this_thread::sleep_for(refreshTime * 8 / 10 + refreshTime * 3 * kill / (kKills * 10));
      refresh.stop(SIGKILL);
    }
    const std::string left = stockTable();
    ASSERT_EQ(run({"refresh"}).exitCode, 0);
    const std::string after = stockTable();
    ASSERT_NE(before, after);
    EXPECT_TRUE(left == before || left == after);
    EXPECT_EQ(left.find("\n\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillon
