// The price store: which source a code's prices come from, what a read or an update reads again,
// and a store file that cannot be used.

#include "core/history/price_store.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/data/archive.h"
#include "core/import/csv_text.h"
#include "core/import/price_import.h"
#include "support/export_files.h"
#include "support/test_databases.h"

namespace quillon {
namespace {

// A day file of closes (in yuan) on the given days.
std::string DayFile(const std::vector<std::pair<std::uint32_t, double>>& days) {
  ArchiveWriter file;
  for (const auto& [date, close] : days) {
    const auto cents = static_cast<std::uint32_t>(close * 100 + 0.5);
    for (const std::uint32_t word : {date, cents, cents, cents, cents}) file.writeUInt32(word);
    file.writeFloat(1000.0f);
    file.writeUInt32(500);
    file.writeUInt32(0);
  }
  return file.takeBytes();
}

class PriceStoreTest : public test::SchemaTest {
 protected:
  TerminalFolders folders() const {
    TerminalFolders folders;
    folders.studiesExport = home_.path() / "export";
    folders.positionsExport = home_.path() / "positions";
    folders.shanghaiDays = home_.path() / "sh";
    folders.shenzhenDays = home_.path() / "sz";
    return folders;
  }

  void importPrices(const std::string& csv) {
    SilentProgress silent;
    const ImportReport report = ImportPrices(database_, ParseCsv(csv), {}, silent);
    ASSERT_TRUE(report.error.empty()) << report.error;
  }

  PriceStore::UpdateOutcome update(PriceStore& store) {
    SilentProgress silent;
    return store.update(&database_, silent);
  }

  std::filesystem::path storeFile() const { return test::StoreFile(home_); }
};

TEST_P(PriceStoreTest, TheHistoryThatEndsLaterWinsAndTiesGoByTheSourcesOrder) {
  struct Case {
    const char* name;
    int exportEnd, positionsEnd, stockdataEnd, dayEnd;  // the last day's number; 0: no history
    const char* winner;
  };
  const Case cases[] = {
      {"all on one day: the studies export", 6, 6, 6, 6, "export"},
      {"positions later", 6, 7, 6, 6, "positions"},
      {"stockdata latest", 6, 7, 8, 6, "stockdata"},
      {"the day file latest", 6, 7, 8, 9, "day"},
      {"tie of stockdata and the day file", 0, 0, 8, 8, "stockdata"},
      {"the day file alone", 0, 0, 0, 5, "day"},
      {"positions and the day file on one day", 0, 5, 0, 5, "positions"},
  };
  const std::string code = "600036";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home_.path() / "export");
    std::filesystem::remove_all(home_.path() / "positions");
    std::filesystem::remove_all(home_.path() / "sh");
    std::filesystem::remove(storeFile());
    database_.execute("delete from stockdata");
    // Each source's history from 2012-02-01 to its end, closes telling the source apart.
    const auto history = [](int end, double close) {
      PriceHistory bars;
      for (int day = 1; day <= end; ++day) bars.push_back({20120200 + day, close, 100});
      return bars;
    };
    if (c.exportEnd) test::WriteExport(home_, "export", code, history(c.exportEnd, 1));
    if (c.positionsEnd) test::WriteExport(home_, "positions", code, history(c.positionsEnd, 2));
    std::string csv = "代码,日期,收盘,成交量\n";
    for (int day = 1; day <= c.stockdataEnd; ++day) {
      csv += code + ",2012-02-0" + std::to_string(day) + ",3,100\n";
    }
    if (c.stockdataEnd) importPrices(csv);
    std::vector<std::pair<std::uint32_t, double>> days;
    for (int day = 1; day <= c.dayEnd; ++day) days.emplace_back(20120200 + day, 4);
    if (c.dayEnd) home_.writeFile("sh/SH600036.day", DayFile(days));

    PriceStore store(storeFile(), folders());
    EXPECT_EQ(update(store).database, "");
    const auto prices = store.prices(code);
    ASSERT_TRUE(prices.has_value());
    EXPECT_EQ(PriceSourceName(prices->series.source), c.winner);
    // Never a splice: every day from the one source.
    const double close = prices->series.value(PriceField::Close, 0);
    for (std::size_t i = 0; i < prices->series.size(); ++i) {
      EXPECT_EQ(prices->series.value(PriceField::Close, i), close);
    }
    // A second store object reads the same from the file.
    PriceStore again(storeFile(), folders());
    EXPECT_EQ(PriceSourceName(again.prices(code)->series.source), c.winner);
  }
  EXPECT_FALSE(PriceStore(storeFile(), folders()).prices("600000").has_value());
}

TEST_P(PriceStoreTest, AChangedExportIsSeenAtTheNextReadAndAnImportUpdatesItsCodesOnly) {
  test::WriteExport(home_, "export", "600036", {{20120201, 8, 1}, {20120202, 9, 1}});
  importPrices(
      "代码,日期,收盘,成交量,开盘,最高,最低,成交额\n"
      "000001,2012-02-01,10,5,9.5,10.5,9,5000\n600000,2012-02-01,7,5,,,,\n");
  PriceStore store(storeFile(), folders());
  PriceStore::UpdateOutcome outcome = update(store);
  EXPECT_EQ(outcome.codes, 3);
  const auto first = store.prices("000001");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->series.value(PriceField::Open, 0), 9.5);
  EXPECT_EQ(first->series.value(PriceField::Amount, 0), 5000);
  EXPECT_FALSE(store.prices("600000")->series.has(PriceField::Open));  // no day gave one

  // The export rewritten: the next read of that store sees it, before any update.
  test::WriteExport(home_, "export", "600036", {{20120201, 8, 1}, {20120203, 9.5, 1}});
  EXPECT_EQ(store.prices("600036")->series.date.back(), 20120203);
  EXPECT_EQ(store.load("600036")->back(), (PriceBar{20120203, 9.5, 1}));
  // Another source of the code changes; the history read before still wins and is still there.
  test::WriteExport(home_, "positions", "600036", {{20120201, 1, 1}});
  EXPECT_EQ(store.prices("600036")->series.value(PriceField::Close, 1), 9.5);

  // A change the imports did not record is not looked for; an import's codes are read again.
  database_.execute("update stockdata set today=99 where stockcode='000001'");
  importPrices("代码,日期,收盘,成交量\n600000,2012-02-02,7.5,5\n");
  outcome = update(store);
  EXPECT_EQ(outcome.changed, 2);  // 600000 from the database, 600036 from its file
  EXPECT_EQ(store.prices("000001")->series.value(PriceField::Close, 0), 10);
  EXPECT_EQ(store.prices("600000")->series.date.back(), 20120202);
  EXPECT_EQ(update(store).changed, 0);
}

TEST_P(PriceStoreTest, AStoreFileThatCannotBeUsedIsBuiltAgain) {
  test::WriteExport(home_, "export", "600036", {{20120201, 8, 1}, {20120202, 9, 1}});
  {
    PriceStore store(storeFile(), folders());
    ASSERT_EQ(update(store).rebuilt, "没有价格库文件");
  }
  const std::string good = *ReadWholeFile(storeFile());
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  std::string otherVersion = good;
  otherVersion[8] = 9;
  std::string flipped = good;  // a byte of the index, at the file's end
  flipped[good.size() - 20] = static_cast<char>(flipped[good.size() - 20] ^ 1);
  const Case cases[] = {
      {"torn", good.substr(0, good.size() - 5), "价格库文件已损坏"},
      {"a changed index", flipped, "价格库文件已损坏"},
      {"foreign", "PK\x03\x04 not a store at all, but long enough to hold a header",
       "价格库文件不是本程序的"},
      {"another version", otherVersion, "价格库文件是另一个版本的"},
      {"empty", "", "价格库文件不是本程序的"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home_.writeFile(storeFile(), c.bytes);
    PriceStore store(storeFile(), folders());
    EXPECT_EQ(update(store).rebuilt, c.why);
    EXPECT_EQ(store.prices("600036")->series.value(PriceField::Close, 1), 9);
    EXPECT_EQ(*ReadWholeFile(storeFile()), good);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PriceStoreTest, ::testing::ValuesIn(test::TestDatabases()),
                         [](const auto& backend) { return backend.param.name; });

}  // namespace
}  // namespace quillon
