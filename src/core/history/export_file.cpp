#include "core/history/export_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include <fast_float/fast_float.h>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/archive.h"

namespace quillon {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "yyyy-mm-dd", the form the terminal writes, read without building a text.
bool ReadPlainDate(std::string_view text, std::int32_t& number) {
  static constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9};
  if (text[4] != '-' || text[7] != '-') return false;
  std::int32_t value = 0;
  for (const int at : kDigits) {
    if (!IsDigit(text[static_cast<std::size_t>(at)])) return false;
    value = value * 10 + (text[static_cast<std::size_t>(at)] - '0');
  }
  number = value;
  return true;
}

// The high bit of each byte of the word that equals `byte`; exact up to the first such byte,
// which is all a search needs.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighs;
}

// Eight bytes at a time: a byte-by-byte walk loses most of its time guessing where a field ends.
const char* SkipField(const char* at, const char* end) {
  while (end - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
      if (const std::uint64_t found = BytesEqual(word, '\t') | BytesEqual(word, ' ')) {
        return at + std::countr_zero(found) / 8;
      }
      at += 8;
    } else {
      break;
    }
  }
  while (at < end && !IsSeparator(*at)) ++at;
  return at;
}

const char* SkipSeparators(const char* at, const char* end) {
  while (at < end && IsSeparator(*at)) ++at;
  return at;
}

// The terminal's numbers: digits with at most one decimal point, fifteen digits at most. Both the
// digits as an integer and the power of ten are exact doubles then, so their quotient is the
// correctly rounded value that strtod gives. Nullptr for any other field.
const char* ReadPlainDecimal(const char* at, const char* end, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  const char* p = at;
  for (; p < end && IsDigit(*p); ++p, ++count)
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p, ++count, ++decimals) {
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  if (count == 0 || count > 15 || (p < end && !IsSeparator(*p))) return nullptr;
  value = static_cast<double>(digits) / kPowersOfTen[decimals];
  return p;
}

// A number field as atof reads it. The terminal's plain decimals are read directly; anything else
// goes to fast_float, which also finds the field's end, or failing that the general way.
const char* ReadNumberField(const char* at, const char* end, double& value) {
  if (const char* plainEnd = ReadPlainDecimal(at, end, value)) return plainEnd;
  const auto result = fast_float::from_chars(at, end, value);
  if (result.ec == std::errc() && (result.ptr == end || IsSeparator(*result.ptr))) {
    return result.ptr;
  }
  const char* fieldEnd = SkipField(at, end);
  value = ReadDouble(std::string_view(at, static_cast<std::size_t>(fieldEnd - at)));
  return fieldEnd;
}

// Fields 5 (close) and 7 (amount) of a price line whose first field ends at or after fieldEnd.
void ReadFields(const char* fieldEnd, const char* end, PriceBar& bar) {
  const char* at = SkipSeparators(SkipField(fieldEnd, end), end);
  for (int field = 2; field <= 7 && at < end; ++field) {
    if (field == 5) {
      at = ReadNumberField(at, end, bar.close);
    } else if (field == 7) {
      ReadNumberField(at, end, bar.amount);
      return;
    } else {
      at = SkipField(at, end);
    }
    at = SkipSeparators(at, end);
  }
}

// Calls visit(date, rest, end) for every price line of an export: rest is where field 1 ends
// or, for a date of another form, where the line starts.
template <typename Visit>
void ForEachPriceLine(std::string_view text, Visit visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const char* newline =
        static_cast<const char*>(std::memchr(text.data() + start, '\n', text.size() - start));
    const std::size_t end = newline ? static_cast<std::size_t>(newline - text.data()) : text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 10 || line[0] != '2' || line[1] != '0') continue;
    std::int32_t date = 0;
    // The usual "yyyy-mm-dd" is ten characters of field 1; anything else is read the long way.
    const bool plainDate = ReadPlainDate(line, date);
    if (!plainDate) date = ExportDateNumber(line);
    visit(date, line.data() + (plainDate ? 10 : 0), line.data() + line.size());
  }
}

}  // namespace

std::string DateNumberText(std::int32_t date) {
  return date == 0 ? "" : Format("%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
}

std::chrono::sys_days DayOfDateNumber(std::int32_t date) {
  return MakeDay(date / 10000, date / 100 % 100, date % 100);
}

std::int32_t DateNumberOf(std::chrono::sys_days day) {
  const std::chrono::year_month_day ymd(day);
  return static_cast<int>(ymd.year()) * 10000 +
         static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(ymd.day()));
}

std::int32_t ExportDateNumber(std::string_view date) {
  date = date.substr(0, 10);
  std::int32_t number = 0;
  if (date.size() == 10 && ReadPlainDate(date, number)) return number;
  std::string digits;
  for (const char c : date) {
    if (c != '-') digits += c;
  }
  return ReadInt(digits);
}

PriceHistory ParseExportText(std::string_view text) {
  PriceHistory bars;
  bars.reserve(text.size() / 64);
  ForEachPriceLine(text, [&](std::int32_t date, const char* fields, const char* end) {
    PriceBar bar;
    bar.date = date;
    ReadFields(fields, end, bar);
    bars.push_back(bar);
  });
  return bars;
}

PriceDays ParseExportDays(std::string_view text) {
  PriceDays days;
  const std::size_t guess = text.size() / 64;
  days.date.reserve(guess);
  for (auto& column : days.fields) column.reserve(guess);
  ForEachPriceLine(text, [&](std::int32_t date, const char* fields, const char* end) {
    days.date.push_back(date);
    // Fields 2 to 7: open, high, low, close, volume in shares, amount; a missing one reads as 0.
    std::array<double, kPriceFields> values{};
    const char* at = SkipSeparators(SkipField(fields, end), end);
    for (std::size_t field = 0; field < values.size() && at < end; ++field) {
      at = SkipSeparators(ReadNumberField(at, end, values[field]), end);
    }
    values[static_cast<std::size_t>(PriceField::Volume)] /= kSharesPerLot;
    for (std::size_t field = 0; field < values.size(); ++field) {
      days.fields[field].push_back(values[field]);
    }
  });
  return days;
}

PriceDays ParseDayFileDays(std::string_view bytes) {
  constexpr std::size_t kRecord = 32;
  PriceDays days;
  const std::size_t records = bytes.size() / kRecord;
  days.date.reserve(records);
  for (auto& column : days.fields) column.reserve(records);
  for (std::size_t i = 0; i < records; ++i) {
    ArchiveReader record(bytes.substr(i * kRecord, kRecord));
    days.date.push_back(static_cast<std::int32_t>(record.readUInt32()));
    for (const PriceField price :
         {PriceField::Open, PriceField::High, PriceField::Low, PriceField::Close}) {
      days.column(price).push_back(record.readUInt32() / 100.0);
    }
    days.column(PriceField::Amount).push_back(record.readFloat());
    days.column(PriceField::Volume).push_back(record.readUInt32() / kSharesPerLot);
  }
  return days;
}

}  // namespace quillon
