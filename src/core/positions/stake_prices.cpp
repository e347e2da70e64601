#include "core/positions/stake_prices.h"

#include <cstdlib>

#include "core/base/file_io.h"
#include "core/history/terminal_paths.h"

namespace quillon {
namespace {

// The date of a price line: its first ten characters without the dashes, as a number.
unsigned long LineDate(std::string_view line) {
  std::string digits;
  for (const char c : line.substr(0, 10)) {
    if (c != '-') digits += c;
  }
  return std::strtoul(digits.c_str(), nullptr, 10);
}

bool IsPriceLine(std::string_view line) { return line.size() >= 10 && line.substr(0, 2) == "20"; }

}  // namespace

std::string FifthField(std::string_view line) {
  // Every run of separators becomes one "#". (Collapsing runs of five, four, three and two in
  // turn gives the same up to 38 in a row, but leaves "##" for some longer runs, which would
  // shift the fields.)
  std::string text;
  text.reserve(line.size());
  for (char c : line) {
    if (c == '\t' || c == ' ') c = '#';
    if (c != '#' || text.empty() || text.back() != '#') text += c;
  }
  std::size_t start = 0;
  for (int field = 0; field < 4; ++field) {
    const std::size_t cut = text.find('#', start);
    if (cut == std::string::npos) return {};
    start = cut + 1;
  }
  const std::size_t end = text.find('#', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

StakePrices LookupStakePrices(std::string_view code, std::string_view date,
                              const std::filesystem::path& positionsExport) {
  const auto bytes = ReadWholeFile(ExportFilePath(code, positionsExport));
  if (!bytes) return {"", "", "0"};
  return StakePricesInText(*bytes, date);
}

StakePrices StakePricesInText(std::string_view text, std::string_view date) {
  StakePrices prices{"", "", "0"};
  const unsigned long wanted = LineDate(date);
  bool found = false;
  std::string_view lastPriceLine;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A blank line leaves the previous line current; it is never a price line.
    if (!IsPriceLine(line)) continue;
    lastPriceLine = line;
    if (!found && LineDate(line) >= wanted) {
      found = true;
      prices.price1 = FifthField(line);
    }
  }
  if (!found) return prices;
  prices.price2 = FifthField(lastPriceLine);
  prices.status.clear();
  return prices;
}

}  // namespace quillon
