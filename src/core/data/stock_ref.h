#pragma once

#include <string>
#include <string_view>
#include <tuple>

namespace quillon {

// A stock as a list hands it to a tool: its code and its name. A list shows it as text; what the
// user picks is taken back by its place in the list, never by cutting the text.
struct StockRef {
  std::string code;
  std::string name;

  // The list text: code, separator, name ("600000-浦发银行").
  std::string text(std::string_view separator) const {
    return code + std::string(separator) + name;
  }
  bool operator==(const StockRef&) const = default;
  // By code, then name.
  bool operator<(const StockRef& other) const {
    return std::tie(code, name) < std::tie(other.code, other.name);
  }
};

// The index as the studies list it first.
inline const StockRef kIndexStock{"999999", "上证指数"};

}  // namespace quillon
