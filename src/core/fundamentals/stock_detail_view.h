#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/prompter.h"
#include "core/data/table.h"
#include "core/lists/report_list.h"

namespace quillon {

// The stock detail window without its widgets: its list (sorted with its own direction), the
// stock it shows and where the Left and Right keys are in the screening panel's list.
class StockDetailView {
 public:
  StockDetailView(const Table& stockTable, Prompter& prompter, int dataYear);

  PlainSortableList& list() { return list_; }
  const std::string& title() const { return title_; }

  // Fills the list for the stock with this code; false (nothing changes) for an unknown code.
  bool show(std::string_view code);

  // Left and Right through the screening panel's stock list: the code of the next row, from
  // where the arrows last were (the list's own selection does not count); nothing when empty.
  std::optional<std::string> stepThrough(const Table& rows, bool forward);
  int position() const { return position_; }

  // Left and Right through the own-stock list: the row after (or before) the selected one,
  // wrapping; row 0 without a selection. The position follows.
  std::size_t stepFrom(std::optional<std::size_t> selected, std::size_t count, bool forward);

  // Up and Down in the detail list: the row above or below the selected one, wrapping;
  // nothing moves without a selection.
  std::optional<std::size_t> moveRow(std::optional<std::size_t> selected, bool down) const;

 private:
  const Table& stockTable_;
  Prompter& prompter_;
  PlainSortableList list_;
  std::string title_ = "详细资料";
  int position_ = -1;
};

}  // namespace quillon
