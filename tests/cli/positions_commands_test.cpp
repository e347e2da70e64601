// quillon-cli stakes on a demo home.

#include <gtest/gtest.h>

#include "support/run_cli.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

class PositionsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        run({"demo", "--force", "--stocks", "12", "--price-stocks", "6", "--stockdata-stocks", "0"})
            .exitCode,
        0);
  }

  test::CliResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home_.path().string()});
    return test::RunCli(args, scratch_.path());
  }

  static std::size_t Count(const std::string& text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
  }

  test::TempHome home_;
  test::TempHome scratch_;
};

TEST_F(PositionsCommandsTest, StakesAreListedAddedAndDeleted) {
  const auto parents = run({"stakes", "parents"});
  ASSERT_EQ(parents.exitCode, 0) << parents.err;
  ASSERT_GE(Count(parents.out, '\n'), 2u);
  const std::string parent = parents.out.substr(5, 6);  // after "code\n"

  const auto list = run({"stakes", "list", parent});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, list.out.find('\n')),
            "id\t代码\t名称\t数量\t初始成本\t当日股价\t买入价格\t初始溢价\t上涨\t价格1/价格2\t"
            "盈亏\t投资日期\t到期日期");
  const std::string first = list.out.substr(list.out.find('\n') + 1);
  EXPECT_EQ(Count(first.substr(0, first.find('\n')), '\t'), 12u);
  EXPECT_EQ(list.err.rfind("初始成本:", 0), 0u) << list.err;
  EXPECT_NE(list.err.find("\n赢亏:"), std::string::npos);
  EXPECT_NE(list.err.find("\n幅度:"), std::string::npos);

  // No day file for the child: no price on the day, so the form is incomplete.
  const auto missing = run({"stakes", "add", "600000", "600999", "--shares", "1000", "--amount",
                            "9000", "--date", "2012-05-07"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "资料不全\n");

  const std::string child = first.substr(first.find('\t') + 1, 6);
  ASSERT_EQ(run({"stakes", "add", "600000", child, "--shares", "1000", "--amount", "9000", "--date",
                 "2012-05-07", "--period", "1"})
                .exitCode,
            0);
  const auto added = run({"stakes", "list", "600000"});
  EXPECT_NE(added.out.find("\t2012-05-07\t2013-05-07\n"), std::string::npos) << added.out;
  const std::string id =
      added.out.substr(added.out.find('\n') + 1,
                       added.out.find('\t', added.out.find('\n')) - added.out.find('\n') - 1);
  EXPECT_EQ(run({"stakes", "delete-row", id}).exitCode, 1);  // not confirmed
  ASSERT_EQ(run({"--yes", "stakes", "delete-row", id}).exitCode, 0);
  EXPECT_EQ(Count(run({"stakes", "list", "600000"}).out, '\n'), 1u);

  ASSERT_EQ(run({"--yes", "stakes", "delete", parent}).exitCode, 0);
  EXPECT_EQ(run({"stakes", "parents"}).out.find(parent), std::string::npos);
  EXPECT_EQ(run({"stakes", "add", "60000", child, "--shares", "1", "--amount", "1", "--date",
                 "2012-05-07"})
                .exitCode,
            2);
}

}  // namespace
}  // namespace quillon
