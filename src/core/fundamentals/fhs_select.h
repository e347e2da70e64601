#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/data/fhs_file.h"
#include "core/data/table.h"

namespace quillon {

// The element of the triples in use: the second with "历史" (ticked with "现在" too), the third
// with "现在" alone, else the first.
std::size_t FhsElement(bool history, bool now);

struct FhsChoice {
  int fhsRise = 10;    // "FHS上涨高于%": the holding rose by at least this much
  int priceRise = 10;  // "股价上涨低于%": while the price rose by at most this much
  bool history = false;
  bool now = false;
};

// The codes of the figures, in the file's order, whose holding and price rise meet the choice
// and that the stock list holds (its rows' first cells).
std::vector<std::string> FhsSelect(const FhsFigures& figures, const FhsChoice& choice,
                                   const std::vector<std::string>& listedCodes);

// "开始" and every change: the figures file read, the codes selected and sorted as the result
// list shows them. A file that is not there gives nothing read and no error (the list stays as
// it was); a damaged one says why.
struct FhsRun {
  bool read = false;
  std::string error;
  std::vector<std::string> codes;
};
FhsRun RunFhsSelection(const std::filesystem::path& file, const FhsChoice& choice,
                       const std::vector<std::string>& listedCodes);

}  // namespace quillon
