#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/history/price_bar.h"
#include "core/history/price_days.h"

namespace quillon {

// The date number of a text: its first ten characters with every "-" deleted, read as a decimal
// integer ("2012-03-05" gives 20120305).
std::int32_t ExportDateNumber(std::string_view date);

// A date number (20120305) as "%Y-%m-%d" writes it ("" for 0), as a calendar day, and a
// calendar day's number.
std::string DateNumberText(std::int32_t date);
std::chrono::sys_days DayOfDateNumber(std::int32_t date);
std::int32_t DateNumberOf(std::chrono::sys_days day);

// Every price line of a terminal text export, in file order. A price line is at least ten
// characters long and starts with "20"; any other line (title, column headers, trailer, a date
// of an earlier century, a blank line) is skipped. Fields are separated by runs of tabs and
// blanks: field 1 is the date, field 5 the close and field 7 the amount; a missing field reads
// as 0.
PriceHistory ParseExportText(std::string_view text);

// The terminal counts volume in shares; the price store in 手.
inline constexpr double kSharesPerLot = 100;

// Every field of the same price lines: fields 2 to 7 are open, high, low, close, volume (in
// shares, kept in 手) and amount; a missing field reads as 0.
PriceDays ParseExportDays(std::string_view text);

// Every record of a day file (32-byte little-endian records; a shorter tail is not a record):
// date, open, high, low and close in hundredths, amount as a float, volume in shares.
PriceDays ParseDayFileDays(std::string_view bytes);

}  // namespace quillon
