#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/table.h"

namespace quillon {

// The FHS figures file of the data folder, which the import writes and 资金选股 reads.
inline constexpr const char* kFhsFile = "fhsselstock.dat";

// The FHS figures: the codes, and per code three holding-rise and three price-rise values.
struct FhsFigures {
  Row codes;
  std::vector<float> holdingRise;  // three per code, in code order
  std::vector<float> priceRise;
};

// Reads the file whole: its three sections, each a 32-bit byte count and then archive data.
// Nothing when it cannot be opened; a file that is not whole says why in the error.
std::optional<FhsFigures> ReadFhsFigures(const std::filesystem::path& file, std::string& error);
// The same over the file's bytes.
std::optional<FhsFigures> ParseFhsFigures(std::string_view bytes, std::string& error);
// The file's bytes for the figures (three values per code in both lists).
std::string FhsFileBytes(const FhsFigures& figures);

}  // namespace quillon
