/*
 * Keeps each code's daily prices by choosing one source per code and caching the result in a store
 * file, read through PriceStoreFile. The sources are the export files, the day files and the
 * database's stockdata. prices() and list() read the mapped file and lay fresh_ over it; fresh_
 * holds the codes read again since the file was written. prices() first compares a code's file
 * stamps and evaluates the code again when any differ. update() gathers every known code, parses
 * their files ahead through ReadAhead, evaluates each one with its stockdata and rewrites the file
 * through PriceStoreWriter once something changed. prices(), list() and update() hold mutex_.
 */
#include "core/history/price_store.h"

#include <cctype>
#include <cmath>
#include <set>

#include "core/base/file_io.h"
#include "core/base/read_ahead.h"
#include "core/db/database_error.h"
#include "core/history/export_file.h"
#include "core/history/stockdata_prices.h"
#include "core/history/terminal_paths.h"

namespace quillon {
namespace {

// The sources that come from files and so carry a stamp; stockdata is left out because only
// update() or a direct read in evaluate() fetches it.
constexpr PriceSource kFileSources[] = {PriceSource::StudiesExport, PriceSource::PositionsExport,
                                        PriceSource::DayFile};

// Histories parsed ahead of the one being written: enough to keep the reading thread busy.
constexpr std::size_t kFilesReadAhead = 8;

// Used as the index of every per-source array and of kNames, so each enum value must be below
// kPriceSources.
std::size_t Slot(PriceSource source) { return static_cast<std::size_t>(source); }

// With no days, first and last stay 0. A nullopt stamp never equals the stamp of a file that
// exists, so such a file is read again at the next look.
SourceRecord RecordOf(const PriceDays& days, std::optional<FileStamp> stamp) {
  SourceRecord record;
  record.stamp = stamp;
  record.days = static_cast<std::uint32_t>(days.size());
  if (!days.date.empty()) {
    record.first = days.date.front();
    record.last = days.date.back();
  }
  return record;
}

// The six-digit codes of the files named <two letters><code><extension> in a folder.
void AddCodesInFolder(const std::filesystem::path& folder, std::string_view extension,
                      std::set<std::string>& codes) {
  std::error_code error;
  // A missing, empty or unreadable folder adds nothing; iteration errors end the walk instead of
  // throwing.
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // A name must be exactly 8 characters plus the extension, e.g. "ab123456.txt" with ".txt"; the
    // extension match is case-sensitive.
    if (name.size() != 8 + extension.size() || name.substr(8) != extension) continue;
    if (!std::isalpha(static_cast<unsigned char>(name[0])) ||
        !std::isalpha(static_cast<unsigned char>(name[1]))) {
      continue;
    }
    bool digits = true;
    for (std::size_t i = 2; i < 8; ++i) {
      digits = digits && std::isdigit(static_cast<unsigned char>(name[i])) != 0;
    }
    // Only the six digits go in, so one code found under several prefixes or folders counts once.
    if (digits) codes.insert(name.substr(2, 6));
  }
}

}  // namespace

// Indexed by Slot, so the names must follow the enum's order.
std::string_view PriceSourceName(PriceSource source) {
  static constexpr std::string_view kNames[] = {"export", "positions", "stockdata", "day"};
  return kNames[Slot(source)];
}

// A NaN close or amount becomes 0.0.
PriceBar BarOf(const PriceSeries& series, std::size_t i) {
  const auto zeroIfNone = [](double value) { return std::isnan(value) ? 0.0 : value; };
  return {series.date[i], zeroIfNone(series.value(PriceField::Close, i)),
          zeroIfNone(series.value(PriceField::Amount, i))};
}

PriceHistory BarsOf(const PriceSeries& series) {
  PriceHistory bars;
  bars.reserve(series.size());
  for (std::size_t i = 0; i < series.size(); ++i) bars.push_back(BarOf(series, i));
  return bars;
}

PriceStore::PriceStore(std::filesystem::path file, TerminalFolders folders)
    : file_(std::move(file)), folders_(std::move(folders)) {}

// On failure storedProblem_ keeps the reason and a fresh, never-opened PriceStoreFile is used,
// whose codes() is empty, so stored_ is never null afterwards. fresh_ is cleared because its
// entries were measured against the previous file. Earlier Prices keep the old mapping alive
// through their owner.
void PriceStore::openStored() {
  auto stored = std::make_shared<PriceStoreFile>();
  storedProblem_.clear();
  if (!stored->open(file_, storedProblem_)) stored = std::make_shared<PriceStoreFile>();
  stored_ = std::move(stored);
  fresh_.clear();
}

// Stockdata has no file and gives nullopt; the other sources' paths come from the terminal
// folders.
std::optional<std::filesystem::path> PriceStore::sourceFile(std::string_view code,
                                                            PriceSource source) const {
  switch (source) {
    case PriceSource::StudiesExport:
      return ExportFilePath(code, folders_.studiesExport);
    case PriceSource::PositionsExport:
      return ExportFilePath(code, folders_.positionsExport);
    case PriceSource::DayFile:
      return DayFilePath(code, folders_);
    case PriceSource::Stockdata:
      break;
  }
  return std::nullopt;
}

// Reads one source as it is now and bypasses the store. Stockdata needs the database; the other
// sources read and parse the whole file. An empty history is reported as nothing.
std::optional<PriceDays> PriceStore::readSource(std::string_view code, PriceSource source,
                                                AppDatabase* database) const {
  PriceDays days;
  if (source == PriceSource::Stockdata) {
    if (database == nullptr) return std::nullopt;
    days = StockdataPrices(*database).read(std::string(code));
  } else {
    const auto path = sourceFile(code, source);
    const auto bytes = ReadWholeFile(*path);
    if (!bytes) return std::nullopt;
    days = source == PriceSource::DayFile ? ParseDayFileDays(*bytes) : ParseExportDays(*bytes);
  }
  if (days.date.empty()) return std::nullopt;
  return days;
}

// An entry read again since the file was written takes precedence over the file's own entry.
const StoredCode* PriceStore::current(std::string_view code) const {
  if (const auto found = fresh_.find(code); found != fresh_.end()) return &found->second.code;
  return stored_ ? stored_->find(code) : nullptr;
}

// For each file source, the old record is reused when the stamp is unchanged. A missing or
// unreadable file leaves an empty record. Otherwise the file is parsed. Only parsed histories land
// in read; a reused record relies on the old series.
PriceStore::FileReads PriceStore::readFiles(const std::string& code, const StoredCode* old) const {
  FileReads files;
  for (const PriceSource source : kFileSources) {
    const auto path = sourceFile(code, source);
    const auto stamp = StampOf(*path);
    SourceRecord& record = files.sources[Slot(source)];
    // Two nullopt stamps are equal, so a file that was missing and is still missing keeps its old
    // record.
    if (old != nullptr && old->sources[Slot(source)].stamp == stamp) {
      record = old->sources[Slot(source)];
      continue;
    }
    if (!stamp) continue;
    const auto bytes = ReadWholeFile(*path);
    if (!bytes) continue;
    auto days = source == PriceSource::DayFile ? ParseDayFileDays(*bytes) : ParseExportDays(*bytes);
    // A file that changed while it was read is read again at the next look.
    const bool steady = StampOf(*path) == stamp && bytes->size() == stamp->size;
    // An unsteady read still records its days and can win now, but without a stamp it will not
    // match at the next look.
    record = RecordOf(days, steady ? stamp : std::nullopt);
    files.read[Slot(source)] = std::move(days);
  }
  return files;
}

// Sets the stockdata record, then asks WinningSource for a winner until one yields days. For each
// winner it takes, in order: freshly parsed file days, the given stockdata, the old series when
// both winner and record are unchanged, or a direct read.
PriceStore::Fresh PriceStore::evaluate(const std::string& code, const StoredCode* old,
                                       FileReads files, const std::optional<PriceDays>* stockdata,
                                       AppDatabase* database) const {
  Fresh fresh;
  fresh.code.code = code;
  fresh.code.sources = files.sources;
  auto& read = files.read;
  SourceRecord& stockdataRecord = fresh.code.sources[Slot(PriceSource::Stockdata)];
  if (stockdata != nullptr) {
    // A pointer to an empty optional means the database has no days for the code, which empties
    // the record. A null pointer means stockdata was not consulted, so the old record stays.
    stockdataRecord = stockdata->has_value() ? RecordOf(**stockdata, std::nullopt) : SourceRecord{};
  } else if (old != nullptr) {
    stockdataRecord = old->sources[Slot(PriceSource::Stockdata)];
  }

  // A copy, so clearing a source that gives nothing leaves the records that get stored untouched.
  auto sources = fresh.code.sources;
  while (const auto winner = WinningSource(sources)) {
    const std::size_t slot = Slot(*winner);
    const bool unchanged =
        old != nullptr && old->winner == winner && old->sources[slot] == fresh.code.sources[slot];
    std::shared_ptr<PriceDays> days;
    if (read[slot]) {
      days = std::make_shared<PriceDays>(std::move(*read[slot]));
    } else if (*winner == PriceSource::Stockdata && stockdata != nullptr &&
               stockdata->has_value()) {
      days = std::make_shared<PriceDays>(**stockdata);
    } else if (unchanged) {
      fresh.code.winner = winner;
      fresh.code.series = old->series;
      return fresh;
    } else if (auto source = readSource(code, *winner, database)) {
      days = std::make_shared<PriceDays>(std::move(*source));
    }
    if (days && !days->date.empty()) {
      fresh.code.winner = winner;
      fresh.code.series = SeriesOf(*days, *winner);
      fresh.days = std::move(days);
      return fresh;
    }
    // What cannot be read now (stockdata without the database) gives way to the next source.
    sources[slot] = SourceRecord{};
  }
  return fresh;
}

// Opens the store on first use. The code is evaluated again only when it is unknown or a file
// stamp differs. Stockdata is never read here, because evaluate() gets neither stockdata nor a
// database. The owner is the fresh history when there is one, otherwise the store mapping.
std::optional<PriceStore::Prices> PriceStore::prices(std::string_view code) {
  std::lock_guard guard(mutex_);
  if (!stored_) openStored();
  const StoredCode* old = current(code);
  // An unknown code counts as changed. So a code never seen before is evaluated once and cached in
  // fresh_, even when no source has it.
  bool unchanged = old != nullptr;
  for (const PriceSource source : kFileSources) {
    if (!unchanged) break;
    unchanged = old->sources[Slot(source)].stamp == StampOf(*sourceFile(code, source));
  }
  if (!unchanged) {
    const std::string key(code);
    Fresh fresh = evaluate(key, old, readFiles(key, old), nullptr, nullptr);
    // A series kept from a history read earlier still needs that history.
    if (const auto earlier = fresh_.find(key);
        earlier != fresh_.end() && !fresh.days && fresh.code.winner) {
      fresh.days = earlier->second.days;
    }
    fresh_[key] = std::move(fresh);
    // std::map nodes do not move on insert, so this pointer stays valid under the lock.
    old = &fresh_[key].code;
  }
  if (!old->winner) return std::nullopt;
  std::shared_ptr<const void> owner = stored_;
  if (const auto found = fresh_.find(code); found != fresh_.end() && found->second.days) {
    owner = found->second.days;
  }
  return Prices{old->series, std::move(owner)};
}

// Copies the series into bars, so the result no longer depends on the store file or its owner.
std::shared_ptr<const PriceHistory> PriceStore::load(std::string_view code) {
  const auto found = prices(code);
  if (!found) return nullptr;
  return std::make_shared<const PriceHistory>(BarsOf(found->series));
}

// Merges the file's codes with fresh_, where a fresh entry replaces the stored one, and drops
// codes with no winner; the std::map gives code order.
std::vector<StoredCode> PriceStore::list() {
  std::lock_guard guard(mutex_);
  if (!stored_) openStored();
  std::map<std::string, StoredCode> codes;
  for (const StoredCode& code : stored_->codes()) codes[code.code] = code;
  for (const auto& [code, fresh] : fresh_) codes[code] = fresh.code;
  std::vector<StoredCode> listed;
  listed.reserve(codes.size());
  for (auto& [code, stored] : codes) {
    if (stored.winner) listed.push_back(std::move(stored));
  }
  return listed;
}

// Reopens the file so that any problem with it becomes rebuilt. It then gathers codes from the
// database changes, the file and the folders, and evaluates each in code order.
PriceStore::UpdateOutcome PriceStore::update(AppDatabase* database, StudyProgress& progress) {
  std::lock_guard guard(mutex_);
  UpdateOutcome outcome;
  openStored();
  outcome.rebuilt = storedProblem_;
  // An unusable file also loses its database mark, so every database code must be read again.
  const bool wholeFile = !storedProblem_.empty();

  // The database's codes: those its imports changed since the store last looked, or all of
  // them when it keeps no record of its imports (or the store holds no mark of it). Their days
  // are read when their turn comes, a code at a time.
  std::optional<StockdataPrices> reader;
  std::set<std::string> databaseCodes;
  std::int64_t mark = stored_->databaseMark();
  bool wholeDatabase = false;
  if (database != nullptr) {
    try {
      reader.emplace(*database);
      // -1 asks for every recorded change when the file is being rebuilt.
      const auto changes = reader->changesSince(wholeFile ? -1 : mark);
      // A database whose imports recorded nothing may have been written by anything.
      const bool recorded = changes && changes->mark > 0;
      // Everything is read again when the database recorded nothing, the store holds no mark, the
      // file is rebuilt, or the newest mark is below the stored one (e.g. stored 40, newest 12),
      // since the recorded changes then no longer line up with the stored mark.
      wholeDatabase = !recorded || mark < 0 || wholeFile || changes->mark < mark;
      const std::vector<std::string> codes = wholeDatabase ? reader->codes() : changes->codes;
      databaseCodes.insert(codes.begin(), codes.end());
      // Storing -1 when nothing was recorded makes the next update read the whole database again.
      mark = recorded ? changes->mark : -1;
    } catch (const DatabaseError& error) {
      // A failure leaves stockdata out of this run: with no databaseCodes, every code keeps its
      // old stockdata record.
      outcome.database = error.what();
      reader.reset();
      databaseCodes.clear();
      wholeDatabase = false;
    }
  }
  // Without a reader, the stored mark is written back unchanged.
  if (!reader) mark = stored_->databaseMark();

  // std::set sorts the codes and drops duplicates across all the places a code can come from.
  std::set<std::string> codes = databaseCodes;
  for (const StoredCode& code : stored_->codes()) codes.insert(code.code);
  AddCodesInFolder(folders_.studiesExport, ".txt", codes);
  AddCodesInFolder(folders_.positionsExport, ".txt", codes);
  for (const auto* folder :
       {&folders_.shenzhenDays, &folders_.shanghaiDays, &folders_.beijingDays}) {
    AddCodesInFolder(*folder, ".day", codes);
  }

  // The file is written only when something changed, from the first change on: the codes
  // before it view the old file, every later one is written as soon as it is read, so memory
  // holds one history at a time.
  std::vector<Fresh> unchanged;
  std::optional<PriceStoreWriter> writer;
  // A code with no winner and all-empty records is left out of the file. Until writing starts,
  // kept codes wait in unchanged. Their series view the current mapping, which stays valid because
  // stored_ is only replaced after finish().
  const auto keep = [&](Fresh fresh) {
    const bool anything = fresh.code.winner || fresh.code.sources != decltype(fresh.code.sources){};
    if (!anything) return;
    if (writer) {
      writer->add(fresh.code);
    } else {
      unchanged.push_back(std::move(fresh));
    }
  };
  const auto startWriting = [&] {
    writer.emplace(file_);
    for (const Fresh& fresh : unchanged) writer->add(fresh.code);
    unchanged.clear();
  };
  // A rebuild or a new database mark must change the file even when no code changes.
  if (wholeFile || mark != stored_->databaseMark()) startWriting();
  const std::vector<std::string> order(codes.begin(), codes.end());
  const int count = static_cast<int>(order.size());
  // The files of the next codes are read and parsed on a second thread while this one reads
  // the database and writes.
  ReadAhead<FileReads> files(order.size(), kFilesReadAhead, [this, &order](std::size_t i) {
    // Runs off this thread and reads stored_, which stays unchanged until the loop ends.
    return readFiles(order[i], stored_->find(order[i]));
  });
  int done = 0;
  try {
    for (const std::string& code : order) {
      // Checked before each code; false cancels the run.
      if (!progress.step(done++, count, code)) {
        outcome.cancelled = true;
        return outcome;  // the writer goes uncommitted: the old file stays
      }
      const StoredCode* old = stored_->find(code);
      std::optional<PriceDays> given;
      // A code at a time, each read from the index in date order: a database read whole in
      // one sorted walk would be sorted in memory first.
      const bool fromDatabase = wholeDatabase || databaseCodes.contains(code);
      // A code that is outside databaseCodes while wholeDatabase holds gets an empty given, which
      // clears any stockdata record it had.
      if (databaseCodes.contains(code)) {
        PriceDays days = reader->read(code);
        if (!days.date.empty()) given = std::move(days);
      }
      // files.next() is taken exactly once per code, in the order the reader was built from.
      Fresh fresh = evaluate(code, old, files.next(), fromDatabase ? &given : nullptr, database);
      // Any freshly read days count as a change, even when equal to the stored ones. Only a code
      // with nothing newly read and matching records and winner is the same.
      const bool same = old != nullptr && !fresh.days && old->sources == fresh.code.sources &&
                        old->winner == fresh.code.winner;
      if (!same) {
        ++outcome.changed;
        // The first change starts the writer, which writes out every code held so far.
        if (!writer) startWriting();
      }
      if (fresh.code.winner) ++outcome.codes;
      keep(std::move(fresh));
    }
  } catch (const DatabaseError& error) {
    outcome.database = error.what();
    return outcome;  // nothing is written from a database read half-way
  }
  progress.step(count, count, "");
  if (!writer) return outcome;
  std::error_code error;
  // On failure the old file stays and stored_ still maps it.
  if (!writer->finish(mark, error)) {
    outcome.written = file_.string() + ": " + error.message();
    return outcome;
  }
  // Maps the new file; this also clears fresh_, whose entries are now in the file.
  openStored();
  return outcome;
}

}  // namespace quillon
