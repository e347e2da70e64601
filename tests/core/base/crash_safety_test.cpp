// What a writer killed part-way leaves behind: every writer of the home is stopped at each step
// of replacing its files in turn, and what it leaves must load as the old content or the new,
// never as a mix, an empty file or empty rows.
#include <gtest/gtest.h>

#include <functional>

#include "core/app/cache_rebuild.h"
#include "core/app/startup_load.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/data/cache_files.h"
#include "core/db/app_database.h"
#include "core/db/database_opener.h"
#include "core/home/app_settings.h"
#include "core/home/quillon_ini.h"
#include "core/positions/diary.h"
#include "core/screening/own_stock_files.h"
#include "core/screening/project_record.h"
#include "core/state/app_state.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

struct Crash {};

// Runs the change once to count the steps it takes, then once for every step with a crash
// there, each time from a fresh old state; `check` looks at what the crash left.
void CrashAtEveryStep(const std::function<void()>& makeOld, const std::function<void()>& change,
                      const std::function<void(int step, const std::string& name)>& check) {
  std::vector<std::string> steps;
  makeOld();
  SetFileReplaceStepHook([&](std::string_view step) { steps.emplace_back(step); });
  change();
  SetFileReplaceStepHook({});
  ASSERT_GE(steps.size(), 6u);
  for (std::size_t crashAt = 0; crashAt < steps.size(); ++crashAt) {
    makeOld();
    std::size_t step = 0;
    SetFileReplaceStepHook([&](std::string_view) {
      if (step++ == crashAt) throw Crash{};
    });
    EXPECT_THROW(change(), Crash) << steps[crashAt];
    SetFileReplaceStepHook({});
    check(static_cast<int>(crashAt), steps[crashAt]);
  }
  // What the crashes left in the folders does not stop the next write.
  change();
}

std::string Encode(const Table& table) {
  std::string text;
  for (const Row& row : table) {
    for (const std::string& cell : row.cells()) text += cell + "|";
    text += "\n";
  }
  return text;
}

// One file a writer replaces: its old and new content as the program reads it back.
struct SingleFileWriter {
  const char* name;
  std::function<void(const std::filesystem::path& home, bool newer)> write;
  std::function<std::string(const std::filesystem::path& home)> read;
};

std::vector<SingleFileWriter> SingleFileWriters() {
  const auto settingsOf = [](bool newer) {
    AppSettings settings;
    settings.stockCount = newer ? 3000 : 2;
    settings.dataDate = newer ? "2012-05-02 10:00:00" : "2011-01-01 09:00:00";
    settings.dataYear = newer ? 2011 : 2010;
    return settings;
  };
  const auto table = [](bool newer) {
    Table rows = {{"600036", "招商银行", newer ? "9.99" : "8.51"}, {"000001", "平安银行", ""}};
    if (newer) rows.push_back({"600000", "浦发银行", "7.00"});
    return rows;
  };
  const auto check = [](bool written) { ASSERT_TRUE(written); };
  return {
      {"settings record",
       [=](const std::filesystem::path& home, bool newer) {
         std::error_code error;
         check(WriteAppSettings(home, settingsOf(newer), error));
       },
       [](const std::filesystem::path& home) {
         const auto record = ReadAppSettings(home).encode();
         return std::string(record.data(), record.size());
       }},
      {"cache table",
       [=](const std::filesystem::path& home, bool newer) {
         std::error_code error;
         check(WriteTableFile(DataFilePath(home, kStockFile), table(newer), error));
       },
       [](const std::filesystem::path& home) {
         Table rows;
         ReadTableFile(DataFilePath(home, kStockFile), 3, rows);
         return Encode(rows);
       }},
      {"project file",
       [](const std::filesystem::path& home, bool newer) {
         CriteriaState criteria;
         criteria.banks[0] = newer ? 5 : 2;
         std::error_code error;
         ASSERT_TRUE(WriteFileAtomically(home / "a.pro", EncodeProjectRecord(criteria), error));
       },
       [](const std::filesystem::path& home) {
         const auto words = ReadProjectFile(home / "a.pro");
         return words ? std::to_string((*words)[15]) : std::string("unreadable");
       }},
      {"diary note",
       [](const std::filesystem::path& home, bool newer) {
         std::error_code error;
         ASSERT_EQ(Diary(home).save("2012-05-02", newer ? "买入 600036\n再看" : "观望", error),
                   DiarySave::Saved);
       },
       [](const std::filesystem::path& home) {
         return Diary(home).load("2012-05-02").value_or("unreadable");
       }},
  };
}

TEST(CrashSafety, EveryWriterLeavesTheOldOrTheNewContent) {
  for (const SingleFileWriter& writer : SingleFileWriters()) {
    SCOPED_TRACE(writer.name);
    test::TempHome home;
    writer.write(home.path(), false);
    const std::string old = writer.read(home.path());
    writer.write(home.path(), true);
    const std::string fresh = writer.read(home.path());
    ASSERT_NE(old, fresh);
    CrashAtEveryStep([&] { writer.write(home.path(), false); },
                     [&] { writer.write(home.path(), true); },
                     [&](int step, const std::string& name) {
                       const std::string left = writer.read(home.path());
                       EXPECT_TRUE(left == old || left == fresh)
                           << "crash at step " << step << " (" << name << "): " << left;
                     });
    EXPECT_EQ(writer.read(home.path()), fresh);
  }
}

// The own stocks span three files: the rows, then their count, then the settings record. The
// list only ever grows at its end (picks are appended) and shrinks anywhere (removals).
TEST(CrashSafety, OwnStocksLoadAsTheOldOrTheNewList) {
  const Table three = {{"600036", "招商银行", "8.51", "", "2012-03-01 10:00:00"},
                       {"000001", "平安银行", "", "", "2012-03-02 10:00:00"},
                       {"600000", "浦发银行", "", "", "2012-03-03 10:00:00"}};
  const Table firstTwo = {three[0], three[1]};
  const Table withoutTheMiddle = {three[0], three[2]};
  for (const auto& [before, after] :
       {std::pair(firstTwo, three), std::pair(three, withoutTheMiddle)}) {
    test::TempHome home;
    const auto save = [&](const Table& rows) {
      AppState state(home.path());
      ReadStartupSettings(state);
      std::error_code error;
      ASSERT_EQ(WriteOwnStockFiles(state, rows, error), OwnStockSave::Saved) << error.message();
    };
    CrashAtEveryStep([&] { save(before); }, [&] { save(after); },
                     [&](int step, const std::string& name) {
                       AppState loaded(home.path());
                       LoadStartupState(loaded);
                       const Table& list = loaded.tables.ownStockList;
                       EXPECT_TRUE(list == before || list == after)
                           << "crash at step " << step << " (" << name << "): " << Encode(list);
                     });
  }
}

// A refresh replaces the stock table, then the market figures, then the counts and the stamp.
TEST(CrashSafety, ARefreshLeavesTheOldOrTheNewCachesAndTheStampLast) {
  test::TempHome home;
  test::CreateSmallDemoHome(home.path(), 12);
  AppDatabase database;
  database.open(OpenHomeDatabase(HomeFolder(home.path()), ""));
  test::RecordingPrompter prompter;
  const auto refresh = [&] {
    AppState state(home.path());
    ReadStartupSettings(state);
    ASSERT_TRUE(RefreshFromServer(database, state, prompter).complete());
  };
  struct Loaded {
    AppSettings settings;
    Table stocks;
    Table market;
  };
  const auto load = [&] {
    AppState state(home.path());
    LoadStartupState(state);
    return Loaded{state.settings, state.tables.stockTable, state.tables.marketFigures};
  };
  // The new data of each round: three stocks fewer or more, every PE changed, and a later
  // server date for the stamp.
  const struct {
    const char* change;
    const char* sql;
    int moreStocks;
  } rounds[] = {
      {"three stocks fewer",
       "delete from stockinfo where code in (select code from stockinfo order by code limit 3)",
       -3},
      {"three stocks more",
       "insert into stockinfo(code,name,listdate,pe) values ('000000','新一','2012-01-04',9), "
       "('399998','新二','2012-01-05',9), ('899998','新三','2012-01-06',9)",
       3},
  };
  int month = 6;
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.change);
    refresh();
    const Loaded old = load();
    database.execute(round.sql);
    database.execute("update stockinfo set pe = pe + 1");
    database.execute("update inuse set curtime = ?", {Format("2012-%02d-01", month++)});
    refresh();
    const Loaded fresh = load();
    ASSERT_EQ(fresh.stocks.size(), old.stocks.size() + round.moreStocks);
    const auto putBackOld = [&] {
      std::error_code error;
      ASSERT_TRUE(WriteTableFile(DataFilePath(home.path(), kStockFile), old.stocks, error));
      ASSERT_TRUE(WriteTableFile(DataFilePath(home.path(), kMarketFile), old.market, error));
      ASSERT_TRUE(WriteAppSettings(home.path(), old.settings, error));
    };
    CrashAtEveryStep(putBackOld, refresh, [&](int step, const std::string& name) {
      SCOPED_TRACE("crash at step " + std::to_string(step) + " (" + name + ")");
      const Loaded left = load();
      const Table& stocks = left.stocks;
      EXPECT_TRUE(stocks == old.stocks || stocks == fresh.stocks);
      // The market figures include the rows computed from the stocks.
      EXPECT_TRUE(left.market == old.market || left.market == fresh.market);
      // The stamp moves last: a new stamp only over new data.
      if (left.settings.dataDate != old.settings.dataDate) {
        EXPECT_EQ(stocks, fresh.stocks);
        EXPECT_EQ(left.market, fresh.market);
      }
    });
  }
}

}  // namespace
}  // namespace quillon
