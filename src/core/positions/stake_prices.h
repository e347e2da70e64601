#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillon {

// The two closes a stake is measured between, as the positions export writes them: price 1 on
// the first day on or after the investment date, price 2 on the export's last day. Both empty
// with the status "0" when the file is missing or no day reaches the date.
struct StakePrices {
  std::string price1;
  std::string price2;
  std::string status;
};

StakePrices LookupStakePrices(std::string_view code, std::string_view date,
                              const std::filesystem::path& positionsExport);

// The same over the export file's text.
StakePrices StakePricesInText(std::string_view text, std::string_view date);

// The fifth field of a price line: tabs and blanks become "#", runs of them one "#", and the
// four fields before it are cut off.
std::string FifthField(std::string_view line);

}  // namespace quillon
