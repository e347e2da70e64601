#include "history/export_file.h"

#include <cstring>
#include <string>

#include "base/numbers.h"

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

// Fields 5 and 7 of a price line.
void ReadFields(std::string_view line, PriceBar& bar) {
  std::size_t at = 0;
  for (int field = 1; field <= 7 && at < line.size(); ++field) {
    std::size_t end = at;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    if (field == 5) bar.close = ReadDouble(line.substr(at, end - at));
    if (field == 7) bar.amount = ReadDouble(line.substr(at, end - at));
    while (end < line.size() && IsSeparator(line[end])) ++end;
    at = end;
  }
}

}  // namespace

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
  std::size_t start = 0;
  while (start < text.size()) {
    const char* newline =
        static_cast<const char*>(std::memchr(text.data() + start, '\n', text.size() - start));
    const std::size_t end = newline ? static_cast<std::size_t>(newline - text.data()) : text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 10 || line[0] != '2' || line[1] != '0') continue;
    PriceBar bar;
    bar.date = ExportDateNumber(line);
    ReadFields(line, bar);
    bars.push_back(bar);
  }
  return bars;
}

}  // namespace quillon
