#pragma once

#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/data/table.h"
#include "core/state/app_state.h"

namespace quillon {

// What an own-stock change came to: nothing changed (no rows, or the user said No), the files
// were saved, or the change could not be saved (the user has been told what failed).
enum class OwnStockChange { Unchanged, Saved, NotSaved };

// The own-stock list's changes, each asked for and saved to the own-stock files at once: picking
// stocks, and removing picks.
class OwnStocks {
 public:
  OwnStocks(AppState& state, Prompter& prompter) : state_(state), prompter_(prompter) {}

  // Picks stock rows (the stock table's layout) at the given time, after the question.
  OwnStockChange add(const std::vector<const Row*>& stocks, const std::string& pickTime);
  // Removes, for each own-list row given, the first pick with its code and pick time, after the
  // question.
  OwnStockChange remove(const std::vector<const Row*>& picks);

 private:
  OwnStockChange save();

  AppState& state_;
  Prompter& prompter_;
};

}  // namespace quillon
