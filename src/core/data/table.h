#pragma once

#include <string>
#include <vector>

namespace quillon {

// A row of one of the program's tables: its texts in UTF-8, numbers included, exactly as the
// database delivered them (an empty text reads as 0).
using Row = std::vector<std::string>;
using Table = std::vector<Row>;

}  // namespace quillon
