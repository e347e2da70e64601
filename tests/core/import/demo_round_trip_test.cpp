// The files a demo imports, imported into each database the program speaks to, give the demo's
// own caches again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app/cache_rebuild.h"
#include "core/base/numbers.h"
#include "core/data/cache_files.h"
#include "core/home/app_settings.h"
#include "core/import/market_import.h"
#include "core/import/price_import.h"
#include "core/import/stock_import.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

class DemoRoundTripTest : public test::SchemaTest {};

// Cell by cell, numbers as numbers: the databases write a whole number as "20" or "20.0", and
// the ODBC driver of PostgreSQL gives fifteen digits ("18.74" for 18.740000000000002).
void ExpectSameTable(const Table& mine, const Table& theirs) {
  ASSERT_EQ(mine.size(), theirs.size());
  for (std::size_t r = 0; r < mine.size(); ++r) {
    ASSERT_EQ(mine[r].size(), theirs[r].size()) << "row " << r;
    for (std::size_t c = 0; c < mine[r].size(); ++c) {
      const std::string a(mine[r][c]), b(theirs[r][c]);
      char* endA = nullptr;
      char* endB = nullptr;
      const double x = std::strtod(a.c_str(), &endA);
      const double y = std::strtod(b.c_str(), &endB);
      if (!a.empty() && !b.empty() && *endA == '\0' && *endB == '\0') {
        EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::abs(y))) << "row " << r << " column " << c;
      } else {
        EXPECT_EQ(a, b) << "row " << r << " column " << c;
      }
    }
  }
}

TEST_P(DemoRoundTripTest, TheDemosFilesGiveItsCachesAgain) {
  test::TempHome demo;
  DemoOptions options = test::SmallDemo(40, 0, 3);
  options.importFiles = demo.path() / "files";
  CreateDemoHomeWithCaches(demo.path() / "home", options);

  SilentProgress silent;
  for (const char* kind : {"stocks", "years", "market", "prices"}) {
    ImportReport report;
    const auto csv = ReadImportFile(options.importFiles / (std::string(kind) + ".csv"),
                                    TextEncoding::Detect, report);
    ASSERT_TRUE(csv) << kind;
    const std::string name = kind;
    report = name == "stocks"   ? ImportStocks(database_, *csv, {})
             : name == "years"  ? ImportYears(database_, *csv, {}, silent)
             : name == "market" ? ImportMarket(database_, *csv, {})
                                : ImportPrices(database_, *csv, {}, silent);
    ASSERT_TRUE(report.written) << kind << ": " << report.error;
  }

  AppState state(home_.path());
  test::RecordingPrompter prompter;
  ASSERT_TRUE(RefreshFromServer(database_, state, prompter).complete());
  AppSettings settings = ReadAppSettings(demo.path() / "home");
  DataTables theirs;
  LoadCacheFiles(demo.path() / "home", settings, theirs);
  EXPECT_EQ(state.settings.dataYear, 2012);
  ExpectSameTable(state.tables.stockTable, theirs.stockTable);
  ExpectSameTable(state.tables.marketFigures, theirs.marketFigures);
  Recordset days = database_.query("select count(*) from stockdata");
  EXPECT_GT(ReadDouble(days.text(0)), 1000);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoRoundTripTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
