#include "core/fundamentals/fhs_select.h"

#include <algorithm>
#include <set>

namespace quillon {

std::size_t FhsElement(bool history, bool now) {
  if (history) return 1;
  return now ? 2 : 0;
}

std::vector<std::string> FhsSelect(const FhsFigures& figures, const FhsChoice& choice,
                                   const std::vector<std::string>& listedCodes) {
  const std::set<std::string, std::less<>> listed(listedCodes.begin(), listedCodes.end());
  const std::size_t element = FhsElement(choice.history, choice.now);
  std::vector<std::string> selected;
  for (std::size_t i = 0; i < figures.codes.size(); ++i) {
    const float holding = figures.holdingRise[i * 3 + element];
    const float price = figures.priceRise[i * 3 + element];
    if (static_cast<float>(choice.fhsRise) <= holding &&
        price <= static_cast<float>(choice.priceRise) && listed.contains(figures.codes[i])) {
      selected.emplace_back(figures.codes[i]);
    }
  }
  return selected;
}

FhsRun RunFhsSelection(const std::filesystem::path& file, const FhsChoice& choice,
                       const std::vector<std::string>& listedCodes) {
  FhsRun run;
  const auto figures = ReadFhsFigures(file, run.error);
  if (!figures) {
    if (!run.error.empty()) run.error = file.string() + ": " + run.error;
    return run;
  }
  run.read = true;
  run.codes = FhsSelect(*figures, choice, listedCodes);
  std::sort(run.codes.begin(), run.codes.end());
  return run;
}

}  // namespace quillon
