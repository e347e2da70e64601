#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/base/prompter.h"
#include "core/history/price_bar.h"
#include "core/history/price_store.h"
#include "core/history/terminal_paths.h"

namespace quillon {

struct ExportRange {
  bool found = false;  // false when no source has a day of the code
  PriceHistory bars;
};

// The reads every study makes of a code's daily prices, from the price store. Bounds and
// targets are dates written as "%Y-%m-%d" writes them and compared as numbers, so "2012-02-31"
// closes every February.
class ExportReader {
 public:
  ExportReader(PriceStore& store, Prompter& prompter) : store_(store), prompter_(prompter) {}

  // The days dated from fromDate to toDate, both inclusive, in date order.
  ExportRange ReadExportRange(std::string_view code, std::string_view fromDate,
                              std::string_view toDate);

  // The close of the first day dated on or after the date. A code without prices says
  // "file not found: <code> <its studies export>", a close below 0.01 or no such day says the
  // code, " price error " and the date; both give 0.
  double ExportCloseOnOrAfter(std::string_view code, std::string_view date);

 private:
  PriceStore& store_;
  Prompter& prompter_;
};

// The close of the first day-file record dated on or after the yyyymmdd number; 0 when the file
// holds no such record (or not even one record); nothing when the file is missing.
std::optional<float> DayFileCloseOn(std::string_view code, const TerminalFolders& folders,
                                    std::int32_t date);
// The same over a day file's bytes (32-byte records; a shorter tail is not a record).
float DayRecordsCloseOn(std::string_view bytes, std::int32_t date);

}  // namespace quillon
