#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/file_io.h"
#include "core/base/mapped_file.h"
#include "core/history/price_days.h"

namespace quillon {

// What the store knows of one source of a code: the stamp of its file when it has one (never
// for stockdata), and the first and last day and the number of days it gives.
struct SourceRecord {
  std::optional<FileStamp> stamp;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::uint32_t days = 0;

  bool operator==(const SourceRecord&) const = default;
};

// One code of the store: what each source holds and the history of the one that won, as views
// of the store file's columns or of a history in memory.
struct StoredCode {
  std::string code;
  std::array<SourceRecord, kPriceSources> sources;
  std::optional<PriceSource> winner;  // none: no source has a day
  PriceSeries series;
};

// The history that a code's sources give: the one that ends later; on the same last day, the
// first in the sources' order. None when no source has a day.
std::optional<PriceSource> WinningSource(const std::array<SourceRecord, kPriceSources>& sources);

// Writes a store file: a header, each code's columns (a column of doubles per field its source
// gives, then the dates), 8-byte aligned, as the codes come, then an index of fixed-size entries
// in code order. Numbers are in the machine's byte order; a machine of the other order reads
// another version. Memory holds the index, never the columns. Nothing replaces the old file
// until finish() succeeds.
class PriceStoreWriter {
 public:
  explicit PriceStoreWriter(const std::filesystem::path& path);
  void add(const StoredCode& code);
  bool finish(std::int64_t databaseMark, std::error_code& error);

 private:
  AtomicFileWriter file_;
  std::vector<std::pair<std::string, std::string>> entries_;  // code, index entry
};

// A store file mapped into memory and checked: magic, version, its recorded size, the index's
// checksum and every entry's columns inside the file. The codes' series view the mapping.
class PriceStoreFile {
 public:
  // False, with the reason, when the file is missing, damaged or of another version.
  bool open(const std::filesystem::path& path, std::string& why);

  const std::vector<StoredCode>& codes() const { return codes_; }
  const StoredCode* find(std::string_view code) const;
  // The database's change mark when the store last read it; -1: never, or all of it.
  std::int64_t databaseMark() const { return databaseMark_; }

 private:
  bool check(std::string_view bytes, std::string& why);

  MappedFile file_;
  std::vector<StoredCode> codes_;
  std::int64_t databaseMark_ = -1;
};

}  // namespace quillon
