// quillon-cli import on temporary homes: the demo's own files into an empty database, and bad
// files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/base/format.h"
#include "core/base/gbk.h"
#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

class ImportCommandsTest : public ::testing::Test {
 protected:
  test::CliResult run(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", (folder_.path() / home).string(), "--yes"});
    return test::RunCli(args, folder_.path());
  }
  std::string path(const std::string& name) { return (folder_.path() / name).string(); }

  void emptyHome(const std::string& home) {
    folder_.writeFile(home + "/quillon.ini", "[database]\nbackend = sqlite\n");
  }

  test::TempHome folder_;
};

// The files a demo imported, imported into an empty database, give the same caches, screens and
// study outputs as the demo itself.
TEST_F(ImportCommandsTest, TheDemosFilesGiveTheDemoAgain) {
  const auto demo = run("demo", {"demo", "--stocks", "60", "--price-stocks", "4",
                                 "--stockdata-stocks", "4", "--import-files", path("files")});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  emptyHome("mine");
  for (const char* kind : {"stocks", "years", "market", "holdings", "holders", "sectors",
                           "turnover", "fqprice", "industries", "fhs", "prices"}) {
    const auto imported = run("mine", {"import", kind, path("files/") + kind + ".csv"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.err.find("写入"), std::string::npos) << imported.err;
  }
  ASSERT_EQ(run("mine", {"refresh"}).exitCode, 0);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"settings"},
        {"table", "stock"},
        {"table", "market"},
        {"screen", "--bank", "7=1", "--bank", "11=2", "--check", "C"},
        {"detail", "600000"},
        {"breakout", "--today", "2013-06-28"},
        // The studies read the same prices from stockdata alone as from the terminal's files.
        {"yearly-returns"},
        {"macd-chart", "999999"},
        {"backtest-screen"},
        {"table", "industry"},
        {"holdings"},
        {"top-holdings"},
        {"shareholders", "600000"},
        {"turnover", "600000"},
        {"sectors", "--group", "industry", "--ranking", "2"},
        {"sectors", "--group", "block"},
        {"fhs", "--fhs", "0", "--price", "100", "--history"}}) {
    const auto mine = run("mine", command);
    const auto theirs = run("demo", command);
    EXPECT_EQ(mine.exitCode, theirs.exitCode) << command[0];
    EXPECT_FALSE(theirs.out.empty()) << command[0];
    if (command[0] == "settings") {  // the stamps differ
      EXPECT_EQ(mine.out.substr(0, mine.out.find("dataDate")),
                theirs.out.substr(0, theirs.out.find("dataDate")));
      EXPECT_NE(mine.out.find("marketRowCount=12\n"), std::string::npos);
      EXPECT_NE(mine.out.find("dataYear=2012"), std::string::npos);
    } else {
      EXPECT_EQ(mine.out, theirs.out) << command[0];
    }
  }
}

// The terminal's day files of the codes asked for, from a day on: each record a row of
// stockdata, the close in yuan and the volume in 手.
TEST_F(ImportCommandsTest, DayFilesGoIntoStockdata) {
  ASSERT_EQ(run("demo", {"demo", "--stocks", "20", "--price-stocks", "2"}).exitCode, 0);
  const auto days = folder_.path() / "demo/terminal/kx_rt_zq/vipdoc";
  folder_.writeFile("mine/quillon.ini", "[database]\nbackend = sqlite\n[terminal]\nsh_day = " +
                                            (days / "sh/lday").string() +
                                            "\nsz_day = " + (days / "sz/lday").string() + "\n");
  // Into a new database, every day file.
  const auto everyFile = run("mine", {"import", "prices", "--since", "2013-06-28"});
  ASSERT_EQ(everyFile.exitCode, 0) << everyFile.err;
  EXPECT_NE(everyFile.err.find("写入 3 行"), std::string::npos) << everyFile.err;
  const auto imported =
      run("mine", {"import", "prices", "--codes", "999999", "--since", "2013-06-01"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  // June 2013 up to the 28th: twenty trading days (the Dragon Boat closure is not kept).
  EXPECT_NE(imported.err.find("写入 20 行"), std::string::npos) << imported.err;
  const auto all = run("mine", {"import", "prices"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(run("mine", {"import", "prices", "--codes", "600001"}).exitCode, 1);  // no day file

  // A record without a price or with a date that does not exist is counted, not written.
  std::string records;
  const auto record = [&](std::uint32_t date, std::uint32_t close) {
    std::string bytes(32, '\0');
    for (int b = 0; b < 4; ++b) {
      bytes[b] = static_cast<char>(date >> (8 * b));
      bytes[16 + b] = static_cast<char>(close >> (8 * b));
      bytes[24 + b] = static_cast<char>(100000u >> (8 * b));
    }
    records += bytes;
  };
  record(20130603, 912);
  record(20130604, 0);
  record(20130231, 915);
  folder_.writeFile("odd/days/SH600777.day", records);
  folder_.writeFile("odd/quillon.ini", "[database]\nbackend = sqlite\n[terminal]\nsh_day = " +
                                           path("odd/days") + "\n");
  const auto odd = run("odd", {"import", "prices", "--codes", "600777"});
  ASSERT_EQ(odd.exitCode, 0) << odd.err;
  EXPECT_NE(odd.err.find("写入 1 行"), std::string::npos) << odd.err;
  EXPECT_NE(odd.err.find("2 条记录的日期不存在、重复、没有价格或不完整"), std::string::npos)
      << odd.err;
}

TEST_F(ImportCommandsTest, ABadFileIsRefusedWithItsLinesAndAGbkFileIsRead) {
  emptyHome("mine");
  folder_.writeFile("bad.csv", "代码,年份,股价\n600000,2024,1.5\n60000,2024,1\n600001,2024,x\n");
  const auto refused = run("mine", {"import", "years", path("bad.csv")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("没有写入任何数据"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("第 3 行: 代码 \"60000\" 不是六位数字"), std::string::npos);
  EXPECT_NE(refused.err.find("第 4 行: 股价 \"x\" 不是数字"), std::string::npos);
  const auto skipped = run("mine", {"import", "years", path("bad.csv"), "--skip-bad"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("写入 1 行, 跳过 2 行, 数据年份 2024"), std::string::npos)
      << skipped.err;

  folder_.writeFile("gbk.csv", ToGbk("代码,证券名称\r\n600000,浦发银行\r\n"));
  for (const char* encoding : {"gbk", ""}) {
    std::vector<std::string> args = {"import", "stocks", path("gbk.csv")};
    if (*encoding) args.insert(args.end(), {"--encoding", encoding});
    ASSERT_EQ(run("mine", args).exitCode, 0);
  }
  ASSERT_EQ(run("mine", {"refresh"}).exitCode, 0);  // no index figures: computed ones stand in
  EXPECT_NE(run("mine", {"table", "stock"}).out.find("浦发银行"), std::string::npos);
  EXPECT_EQ(run("mine", {"import", "stocks", path("none.csv")}).exitCode, 2);
}

// Hostile and careless input from the command line: a UTF-8 file with one stray byte keeps its
// names (the line is refused), a run that writes nothing fails, an option the command lacks is
// named, a pipe is not read.
TEST_F(ImportCommandsTest, CarelessFilesAreRefusedWithTheirCause) {
  ASSERT_EQ(run("demo", {"demo", "--stocks", "20", "--price-stocks", "2"}).exitCode, 0);
  folder_.writeFile(
      "stray.csv",
      "code,name,industry,website\n600000,浦发银行,银行,x\n600001,邯郸钢铁,钢铁,caf\xe9\n");
  const auto stray = run("demo", {"import", "stocks", path("stray.csv")});
  EXPECT_EQ(stray.exitCode, 1);
  EXPECT_NE(stray.err.find("第 3 行: 含有按 UTF-8 读不出的字节"), std::string::npos) << stray.err;
  const auto skipped = run("demo", {"import", "stocks", path("stray.csv"), "--skip-bad"});
  ASSERT_EQ(skipped.exitCode, 0) << skipped.err;
  ASSERT_EQ(run("demo", {"refresh"}).exitCode, 0);
  EXPECT_NE(run("demo", {"table", "stock"}).out.find("\t浦发银行\t"), std::string::npos);

  folder_.writeFile("header.csv", "代码,日期,收盘,成交量\n");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
  } cases[] = {
      {{"import", "prices", path("header.csv")}, 1, "文件没有数据行"},
      {{"import", "prices", "--since", "2099-01-01"}, 1, "没有一天的价格可写入"},
      {{"import", "market", "--data-year", "2013", path("header.csv")},
       2,
       "unknown option --data-year"},
      {{"import", "stocks", path("none.csv")}, 2, "File does not exist"},
  };
  for (const auto& c : cases) {
    const auto result = run("demo", c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.said;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
  }
  const std::string pipe = path("pipe.csv");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto piped = run("demo", {"import", "stocks", pipe});
  EXPECT_EQ(piped.exitCode, 1);
  EXPECT_NE(piped.err.find("不是普通文件"), std::string::npos) << piped.err;
}

// The industry list shows each figure under its own year after the data year moves.
TEST_F(ImportCommandsTest, IndustryFiguresFollowTheDataYear) {
  ASSERT_EQ(run("demo", {"demo", "--stocks", "20", "--price-stocks", "2"}).exitCode, 0);
  folder_.writeFile("industries.csv", "行业,ROE08\n测试,8\n");
  ASSERT_EQ(run("demo", {"import", "industries", path("industries.csv")}).exitCode, 0);
  const auto rowOf = [&] {
    for (const std::string& line : test::Lines(run("demo", {"table", "industry"}).out)) {
      if (line.starts_with("测试\t")) return line;
    }
    return std::string();
  };
  EXPECT_TRUE(rowOf().starts_with("测试\t\t\t\t\t\t8.00\t")) << rowOf();
  folder_.writeFile("years.csv", "代码,年份,股价\n600000,2013,1\n");
  const auto moved = run("demo", {"import", "years", path("years.csv"), "--data-year", "2013"});
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_NE(moved.err.find("数据年份改为 2013 (--data-year)"), std::string::npos) << moved.err;
  ASSERT_EQ(run("demo", {"refresh"}).exitCode, 0);
  EXPECT_TRUE(rowOf().starts_with("测试\t\t\t\t\t\t\t8.00\t")) << rowOf();  // ROE08 of 2013
}

// The price lines of an export file (CRLF, GBK title lines and trailer kept as they are),
// changed by a function of the price lines.
void EditExport(const std::filesystem::path& file,
                const std::function<void(std::vector<std::string>&)>& edit) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> head, prices, tail;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    end = end == std::string::npos ? text.size() : end + 2;
    const std::string line = text.substr(start, end - start);
    (line.starts_with("20") ? prices : prices.empty() ? head : tail).push_back(line);
    start = end;
  }
  edit(prices);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto* part : {&head, &prices, &tail}) {
    for (const std::string& line : *part) out << line;
  }
}

// Right after an import, without a refresh, the check reads the imported prices; a home with
// nothing to check says so.
TEST_F(ImportCommandsTest, TheDataCheckWorksRightAfterAnImport) {
  emptyHome("empty");
  ASSERT_EQ(run("empty", {"init-server", "--data-year", "2018"}).exitCode, 0);
  const auto nothing = run("empty", {"check-data"});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_NE(nothing.err.find("nothing to check"), std::string::npos) << nothing.err;

  emptyHome("new");
  ASSERT_EQ(run("new", {"init-server", "--data-year", "2018"}).exitCode, 0);
  // A 1,000-fold rise on the last day, beyond any price limit.
  folder_.writeFile("p.csv",
                    "代码,日期,收盘,成交量\n600000,2018-01-02,0.01,5\n600000,2018-01-03,0.01,5\n"
                    "600000,2018-01-04,0.01,5\n600000,2018-01-05,0.01,5\n"
                    "600000,2018-01-08,0.01,5\n600000,2018-01-09,0.01,5\n"
                    "600000,2018-01-10,10,5\n");
  ASSERT_EQ(run("new", {"import", "prices", path("p.csv")}).exitCode, 0);
  const auto checked = run("new", {"check-data"});
  ASSERT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_NE(checked.err.find("1 只股票"), std::string::npos) << checked.err;
  EXPECT_NE(checked.out.find("600000\t\t涨跌幅超限\tstockdata\t2018-01-10"), std::string::npos)
      << checked.out;
}

// The check on a demo lists what the demo has; with a history cut short, a gap, an unadjusted
// 50 % drop and a negative equity planted, it lists exactly those as well.
TEST_F(ImportCommandsTest, TheDataCheckListsThePlantedFaults) {
  ASSERT_EQ(
      run("demo", {"demo", "--stocks", "30", "--price-stocks", "30", "--stockdata-stocks", "3"})
          .exitCode,
      0);
  const auto before = run("demo", {"check-data"});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  const auto lines = test::Lines(before.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "代码\t名称\t检查\t来源\t日期\t详情");
  // The stocks and the index, whose prices the store holds.
  EXPECT_NE(before.err.find("31 只股票"), std::string::npos) << before.err;

  const auto exports = folder_.path() / "demo/terminal/new_tdx/T0002/export";
  // Cut short, but the other sources go on: the longest wins and nothing is said.
  EditExport(exports / "SH600000.txt", [](auto& prices) { prices.resize(prices.size() - 30); });
  EditExport(exports / "SZ000001.txt",
             [](auto& prices) { prices.erase(prices.begin() + 1000, prices.begin() + 1015); });
  EditExport(exports / "SH600142.txt", [](auto& prices) {
    for (std::size_t i = 1500; i < prices.size(); ++i) {
      std::vector<std::string> fields;
      std::stringstream split(prices[i].substr(0, prices[i].size() - 2));
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      std::string line;
      for (std::size_t f = 0; f < fields.size(); ++f) {
        const bool price = f >= 1 && f <= 4;
        line += (f ? "\t" : "") + (price ? Format("%.2f", std::stod(fields[f]) / 2) : fields[f]);
      }
      prices[i] = line + "\r\n";
    }
  });
  folder_.writeFile("equity.csv", "代码,年份,股东权益\n600285,2011,-500\n");
  ASSERT_EQ(run("demo", {"import", "years", path("equity.csv")}).exitCode, 0);
  ASSERT_EQ(run("demo", {"refresh"}).exitCode, 0);

  const auto after = run("demo", {"check-data"});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  std::vector<std::string> planted;
  for (const std::string& line : test::Lines(after.out)) {
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 6u) << line;
    planted.push_back(cells[0] + " " + cells[2] + " " + cells[3]);
    if (cells[2] == "涨跌幅超限") {
      EXPECT_NE(cells[5].find("(-5"), std::string::npos) << line;  // half, and the day's move
    }
  }
  // 000001 keeps its export with a gap, the tie going to the studies export: the sources with
  // the days it lacks are named; the halved closes of 600142 differ from its other sources.
  EXPECT_EQ(planted, (std::vector<std::string>{
                         "000001 缺口 export", "000001 较短的历史胜出 positions",
                         "000001 较短的历史胜出 stockdata", "000001 较短的历史胜出 day",
                         "600142 涨跌幅超限 export", "600142 来源收盘价不同 positions",
                         "600142 来源收盘价不同 stockdata", "600142 来源收盘价不同 day",
                         "600285 股东权益为负 股票数据"}));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// A user's own market from nothing: a home folder that does not exist yet, no quillon.ini, no
// index figures. The embedded database is made, a first account logs in, and the screen, the
// growth build and the screen backtest work from the imported stocks, years and prices.
TEST_F(ImportCommandsTest, ANewHomeWorksFromItsOwnFilesWithoutIndexFigures) {
  ASSERT_EQ(run("demo", {"demo", "--stocks", "40", "--price-stocks", "40", "--stockdata-stocks",
                         "4", "--import-files", path("files")})
                .exitCode,
            0);
  for (const bool dataYearGiven : {false, true}) {
    SCOPED_TRACE(dataYearGiven);
    const std::string home = dataYearGiven ? "new/given" : "new/plain";
    std::vector<std::string> init = {"init-server"};
    if (dataYearGiven) init.insert(init.end(), {"--data-year", "2012"});
    const auto made = run(home, init);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / home / "quillon.ini"));
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / home / "server.db"));

    // An account, and a login before any data: told to import first, but logged in.
    const std::string quoted = test::ShellQuote(QUILLON_CLI_PATH) + " --home " +
                               test::ShellQuote((folder_.path() / home).string());
    const auto account = test::RunProgram(
        "sh", {"-c", "printf 'pw\\n' | " + quoted + " account create me"}, folder_.path());
    ASSERT_EQ(account.exitCode, 0) << account.err;
    EXPECT_NE(account.err.find("申请帐号成功"), std::string::npos) << account.err;
    const auto early =
        test::RunProgram("sh", {"-c", "printf 'pw\\n' | " + quoted + " login me"}, folder_.path());
    EXPECT_EQ(early.exitCode, 0) << early.err;
    EXPECT_NE(early.err.find("数据库中还没有数据, 请先导入"), std::string::npos) << early.err;

    for (const char* kind : {"stocks", "years", "prices"}) {
      const auto imported = run(home, {"import", kind, path("files/") + kind + ".csv"});
      ASSERT_EQ(imported.exitCode, 0) << kind << ": " << imported.err;
    }
    const auto refreshed = run(home, {"refresh"});
    ASSERT_EQ(refreshed.exitCode, 0) << refreshed.err;
    EXPECT_NE(refreshed.err.find("没有指数数据"), std::string::npos) << refreshed.err;

    const auto login =
        test::RunProgram("sh", {"-c", "printf 'pw\\n' | " + quoted + " login me"}, folder_.path());
    ASSERT_EQ(login.exitCode, 0) << login.err;

    const auto screened = run(home, {"screen", "--check", "F"});
    ASSERT_EQ(screened.exitCode, 0) << screened.err;
    EXPECT_NE(screened.err.find("(全部股票计算)"), std::string::npos) << screened.err;
    const auto growth = run(home, {"growth", "monthly"});
    ASSERT_EQ(growth.exitCode, 0) << growth.err;
    const auto backtest = run(home, {"backtest-screen"});
    ASSERT_EQ(backtest.exitCode, 0) << backtest.err;
    EXPECT_FALSE(backtest.out.empty());
    // Check F in the backtest compares with the market PE computed from the stocks.
    const auto withF = run(home, {"backtest-screen", "--check", "F"});
    ASSERT_EQ(withF.exitCode, 0) << withF.err;
    EXPECT_EQ((withF.out + withF.err).find("市场 PE"), std::string::npos) << withF.out;
  }
}

}  // namespace
}  // namespace quillon
