#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/history/terminal_paths.h"
#include "demo/demo_universe.h"

namespace quillon {

// A trading terminal's daily text export: GBK, CRLF line ends, the title and column-header lines
// on top, then one tab-separated line per day (date, open, high, low, close, volume, amount)
// and a trailer line.
std::string TerminalExportText(const std::string& code, const std::string& name,
                               const std::vector<DemoBar>& bars);

// A terminal day file: 32-byte little-endian records (date, open, high, low and close in
// hundredths, amount as a float, volume, reserved).
std::string TerminalDayFile(const std::vector<DemoBar>& bars);

// The stocks that get terminal files: an evenly spread subset of priceStocks, in code order.
std::vector<std::size_t> DemoHistoryStocks(const DemoUniverse& universe, int priceStocks);

// Writes the exports (into both export folders) and the day files of the index 999999 and of
// the DemoHistoryStocks. Returns the number of histories written.
int WriteDemoTerminalFiles(const DemoUniverse& universe, const TerminalFolders& folders,
                           int priceStocks);

}  // namespace quillon
