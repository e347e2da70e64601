#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/history/price_bar.h"
#include "core/history/price_days.h"
#include "core/history/price_store_file.h"
#include "core/home/home_folder.h"

namespace quillon {

// The file in the home's data folder that keeps the store.
inline constexpr const char* kPriceStoreFileName = "prices.qps";

// Every study's daily prices, from four sources: the terminal's studies and positions export
// folders, the database's stockdata and the terminal's day files. Per code one source, never a
// splice: the history that ends later, on the same last day the first in that order. Kept as a
// memory-mapped file of columns that is only ever a cache of the sources: missing, damaged or of
// another version, it is built again.
//
// update() brings every code up to date (the files by their stamps, the database by the codes
// its imports recorded) and writes the file. A read checks the stamps of that code's files and
// reads again what changed; only stockdata waits for the next update().
class PriceStore {
 public:
  PriceStore(std::filesystem::path file, TerminalFolders folders);

  // A code's prices and what keeps their columns alive.
  struct Prices {
    PriceSeries series;
    std::shared_ptr<const void> owner;
  };

  struct UpdateOutcome {
    int codes = 0;           // codes with prices
    int changed = 0;         // codes read again from their sources
    std::string rebuilt;     // why the file was built anew; empty when it was brought up to date
    std::string database;    // why stockdata could not be read; empty when it was (or not asked)
    std::string written;     // why the file could not be written; empty when it was
    bool cancelled = false;  // the store file stays as it was
  };
  // The database may be null: stockdata then stays as the store last read it.
  UpdateOutcome update(AppDatabase* database, StudyProgress& progress);

  // The code's prices; nothing when no source has a day of it.
  std::optional<Prices> prices(std::string_view code);
  // The same as the studies' price bars (date, close, amount; a missing field reads as 0).
  std::shared_ptr<const PriceHistory> load(std::string_view code);

  // Every code the store holds, in code order, with what each source gives.
  std::vector<StoredCode> list();

  // One source of a code as it is now, read directly (nothing when it has no day).
  std::optional<PriceDays> readSource(std::string_view code, PriceSource source,
                                      AppDatabase* database) const;

  const TerminalFolders& folders() const { return folders_; }

 private:
  struct Fresh {
    StoredCode code;
    std::shared_ptr<const PriceDays> days;  // none: the code's series views the store file
  };

  // A code's files: each one's record, and the days of those read again (stamp changed).
  struct FileReads {
    std::array<SourceRecord, kPriceSources> sources{};
    std::array<std::optional<PriceDays>, kPriceSources> read;
  };

  void openStored();
  std::optional<std::filesystem::path> sourceFile(std::string_view code, PriceSource source) const;
  FileReads readFiles(const std::string& code, const StoredCode* old) const;
  // The code's winning source and its series, from its files and (when given) its stockdata.
  Fresh evaluate(const std::string& code, const StoredCode* old, FileReads files,
                 const std::optional<PriceDays>* stockdata, AppDatabase* database) const;
  const StoredCode* current(std::string_view code) const;

  std::filesystem::path file_;
  TerminalFolders folders_;
  mutable std::mutex mutex_;
  std::shared_ptr<PriceStoreFile> stored_;
  std::string storedProblem_;  // why the file could not be used when it was opened
  std::map<std::string, Fresh, std::less<>> fresh_;  // read again since the file was written
};

// Day i of a history as the studies read it (a missing close or amount reads as 0), and the
// whole history so.
PriceBar BarOf(const PriceSeries& series, std::size_t i);
PriceHistory BarsOf(const PriceSeries& series);

}  // namespace quillon
