// The database server going away at login, in the middle of a refresh and in the middle of a
// study, on a PostgreSQL cluster of the test's own (the suite's shared server keeps serving the
// other tests): the user is told as usual, nothing is half-written in the caches or in the
// study's table, and once the server is back the same program carries on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "core/app/cache_rebuild.h"
#include "core/app/startup_load.h"
#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/data/cache_files.h"
#include "core/db/app_database.h"
#include "core/db/data_market_set.h"
#include "core/db/odbc_backend.h"
#include "core/db/schema.h"
#include "core/history/export_file.h"
#include "core/home/quillon_ini.h"
#include "core/login/login_session.h"
#include "core/login/password_hash.h"
#include "core/login/password_store.h"
#include "core/net/transport_socket.h"
#include "core/state/app_state.h"
#include "core/studies/growth_builder.h"
#include "support/export_files.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"
#include "support/test_databases.h"
#include "support/wait_until.h"

namespace quillon {
namespace {

// A PostgreSQL cluster started for one test, which can crash on demand and come back.
class OwnCluster {
 public:
  OwnCluster() : port_(15000 + static_cast<int>(getpid() % 1000)) {
    connectText_ = script("start " + dir() + " " + std::to_string(port_));
    while (!connectText_.empty() && connectText_.back() == '\n') connectText_.pop_back();
  }
  ~OwnCluster() { script("stop " + dir()); }
  OwnCluster(const OwnCluster&) = delete;
  OwnCluster& operator=(const OwnCluster&) = delete;

  const std::string& connectText() const { return connectText_; }
  void crash() { script("pause " + dir()); }
  void comeBack() { script("resume " + dir() + " " + std::to_string(port_)); }

 private:
  std::string dir() const { return (folder_.path() / "cluster").string(); }
  // The script's standard output alone: the connect text. Its warnings go to the test's log.
  static std::string script(const std::string& arguments) {
    const std::string command =
        std::string(QUILLON_SOURCE_DIR) + "/scripts/test-postgres " + arguments;
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
      }
      pclose(pipe);
    }
    return output;
  }

  test::TempHome folder_;
  int port_;
  std::string connectText_;
};

class DatabaseFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shared = std::getenv("QUILLON_TEST_PG");
    if (shared == nullptr || *shared == '\0') {
      GTEST_SKIP() << "no PostgreSQL test server: run the tests with scripts/test";
    }
    cluster_.emplace();
    ASSERT_NE(cluster_->connectText().find("Driver="), std::string::npos)
        << cluster_->connectText();
    database_.open(connect());
    CreateSchema(database_, DataYears(2012));
    database_.execute(
        "insert into inuse values('0','2012-05-01 10:00:00','1033','2012-05-02','2012')");
  }

  std::unique_ptr<DatabaseBackend> connect() const {
    return std::make_unique<OdbcBackend>(cluster_->connectText());
  }

  std::string scalar(const std::string& sql) {
    Recordset rows = database_.query(sql);
    const std::string value = rows.isEOF() ? "" : rows.text(0);
    rows.close();
    return value;
  }

  test::TempHome home_;
  std::optional<OwnCluster> cluster_;
  AppDatabase database_;
  test::RecordingPrompter prompter_;
};

TEST_F(DatabaseFaultsTest, AtLoginTheFailureIsToldAndTheSameSessionLogsInLater) {
  database_.execute("insert into [user](loginname,pass,name) values(?,?,?)",
                    {std::string("ann"), HashPassword("secret"), std::string("测试用户")});
  const test::PostgresSettings pg = test::FromConnectText(cluster_->connectText());
  QuillonIni ini;
  ini.backend = "odbc";
  ini.connectFormat = pg.format;
  ini.serverSuffix = "";
  ini.userId = pg.user;
  ini.password = pg.password;
  // No discovery server: the address comes from the address file only.
  ini.discoveryHost = "127.0.0.1";
  ini.discoveryBasePort = 1;
  ini.discoveryPorts = 1;
  ini.webHost1 = ini.webHost2 = "";
  home_.writeFile(kAddressCacheFile, "127.0.0.1");
  AppState state(HomeFolder(home_.path(), ini));
  AppDatabase database;
  TransportNetwork network;
  MemoryPasswordStore passwords;
  LoginSession session(state, database, prompter_, network, passwords, home_.path());

  cluster_->crash();
  EXPECT_FALSE(session.EnsureDatabase());
  EXPECT_NE(session.connectionProblem(), "");
  cluster_->comeBack();
  ASSERT_TRUE(session.EnsureDatabase()) << session.connectionProblem();

  // Gone between opening the connection and logging in.
  cluster_->crash();
  EXPECT_EQ(session.login("ann", "secret", false), LoginOutcome::Failed);
  EXPECT_EQ(session.status(), "连接服务失败!");
  EXPECT_NE(std::find(prompter_.errors.begin(), prompter_.errors.end(), "连接服务器失败!"),
            prompter_.errors.end());
  EXPECT_EQ(state.login.online, 0);
  cluster_->comeBack();
  ASSERT_TRUE(session.EnsureDatabase()) << session.connectionProblem();
  EXPECT_EQ(session.login("ann", "secret", false), LoginOutcome::LoggedIn);
  EXPECT_EQ(state.login.online, 1);
}

// The market figures are read after the stock table has been written: the server goes away
// while the market query is under way.
TEST_F(DatabaseFaultsTest, DuringTheRefreshTheWrittenPartStandsAndTheStampStays) {
  for (const char* code : {"600036", "000001"}) {
    database_.execute("insert into stockinfo(code,name,listdate,pe) values(?,?,?,?)",
                      {std::string(code), std::string("银行"), std::string("2002-04-09"), 12.5});
  }
  InsertMarketFigures(database_, "market", MarketColumns(DataYears(2012)),
                      [](const std::string&) { return "1.5"; });
  AppState state(home_.path());
  ASSERT_TRUE(RefreshFromServer(database_, state, prompter_).complete());
  const auto marketBefore = ReadWholeFile(DataFilePath(home_.path(), kMarketFile));
  const AppSettings settingsBefore = ReadAppSettings(home_.path());

  // New figures, and a market table that keeps its reader waiting.
  database_.execute("update stockinfo set pe = 20");
  database_.execute("update inuse set curtime = '2012-06-01'");
  database_.execute("alter table market rename to market_real");
  database_.execute(
      "create function held_up() returns boolean as 'select pg_sleep(30) is not null' "
      "language sql");
  database_.execute("create view market as select * from market_real where held_up()");

  AppDatabase refreshing;
  refreshing.open(connect());
  RefreshResult result;
  std::thread refresh([&] { result = RefreshFromServer(refreshing, state, prompter_); });
  test::WaitUntil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return scalar("select count(*) from pg_stat_activity where wait_event = 'PgSleep'") == "1";
  });
  cluster_->crash();
  refresh.join();

  EXPECT_TRUE(result.stockRefreshed);
  EXPECT_FALSE(result.marketRefreshed);
  EXPECT_FALSE(result.stamped);
  ASSERT_FALSE(prompter_.errors.empty());
  // The driver's own words about the lost connection.
  EXPECT_NE(prompter_.errors.back().find("connection"), std::string::npos)
      << prompter_.errors.back();
  // On disk: the new stock table whole with its count, the old market figures, the old stamp.
  AppState loaded(home_.path());
  LoadStartupState(loaded);
  ASSERT_EQ(loaded.tables.stockTable.size(), 2u);
  EXPECT_EQ(loaded.tables.stockTable[0][10], "20");
  EXPECT_EQ(ReadWholeFile(DataFilePath(home_.path(), kMarketFile)), marketBefore);
  EXPECT_EQ(loaded.settings.dataDate, settingsBefore.dataDate);

  // Back again: a new connection refreshes everything.
  cluster_->comeBack();
  AppDatabase again;
  again.open(connect());
  again.execute("drop view market");
  again.execute("alter table market_real rename to market");
  prompter_.errors.clear();
  EXPECT_TRUE(RefreshFromServer(again, state, prompter_).complete());
  EXPECT_TRUE(prompter_.errors.empty());
}

// Takes the server away when the build reaches a given step, and goes on.
class CrashAt final : public StudyProgress {
 public:
  CrashAt(int step, OwnCluster& cluster) : step_(step), cluster_(cluster) {}
  bool step(int done, int, const std::string&) override {
    if (done == step_) cluster_.crash();
    return true;
  }

 private:
  int step_;
  OwnCluster& cluster_;
};

TEST_F(DatabaseFaultsTest, DuringAStudyItsTableStaysAsItWas) {
  PriceHistory history;
  for (int day = 0; day < 700; ++day) {
    history.push_back({ExportDateNumber(DateText(MakeDay(2009, 1, 1) + std::chrono::days(day))),
                       10 + day % 13 * 0.5, 1000.0});
  }
  const std::vector<std::string> codes = {"999999", "600000", "000002", "600036"};
  for (const std::string& code : codes) test::WriteExport(home_, "export", code, history);
  PriceStore store(test::StoreFile(home_), test::StudiesFolders(home_, "export"));
  SilentProgress silent;
  const auto build = [&](AppDatabase& database, StudyProgress& progress) {
    GrowthTableBuilder builder(database, store, prompter_, DataYears(2012));
    builder.setToday(MakeDay(2010, 12, 1));
    return builder.build(GrowthBuild::Monthly, codes, progress);
  };
  ASSERT_EQ(build(database_, silent).state, GrowthBuildOutcome::State::Done);
  const std::string rows = scalar("select count(*) from Week52Top");
  ASSERT_NE(rows, "0");

  database_.execute("update Week52Top set growth = 12345");
  CrashAt crash(2, *cluster_);
  const GrowthBuildOutcome failed = build(database_, crash);
  EXPECT_EQ(failed.state, GrowthBuildOutcome::State::Failed);
  EXPECT_NE(failed.error, "");
  EXPECT_NE(GrowthBuildMessage(GrowthBuild::Monthly, failed), "");

  cluster_->comeBack();
  AppDatabase again;
  again.open(connect());
  database_.close();
  database_.open(connect());
  EXPECT_EQ(scalar("select count(*) from Week52Top"), rows);
  EXPECT_EQ(scalar("select count(*) from Week52Top where growth <> 12345"), "0");
  EXPECT_EQ(build(again, silent).state, GrowthBuildOutcome::State::Done);
  EXPECT_EQ(scalar("select count(*) from Week52Top where growth = 12345"), "0");
}

}  // namespace
}  // namespace quillon
