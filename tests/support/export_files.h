#pragma once

#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/history/price_bar.h"
#include "core/history/price_store.h"
#include "core/history/terminal_paths.h"
#include "support/temp_home.h"

namespace quillon::test {

// A terminal export of the given days: a title and a header line, then one line per day
// (date, open, high, low, close, volume, amount) and a trailer.
inline std::string ExportText(const PriceHistory& bars) {
  std::string text = "600000 demo\r\n      date\topen\thigh\tlow\tclose\tvolume\tamount\r\n";
  for (const PriceBar& bar : bars) {
    text += Format("%04d-%02d-%02d\t1\t1\t1\t%.2f\t100\t%.2f\r\n", bar.date / 10000,
                   bar.date / 100 % 100, bar.date % 100, bar.close, bar.amount);
  }
  return text + "source\r\n";
}

inline void WriteExport(const TempHome& home, const std::filesystem::path& folder,
                        const std::string& code, const PriceHistory& bars) {
  home.writeFile(ExportFilePath(code, folder), ExportText(bars));
}

// The price store of a test home whose only source is the studies export folder home/folder.
inline std::filesystem::path StoreFile(const TempHome& home) {
  return home.path() / "data" / kPriceStoreFileName;
}
inline TerminalFolders StudiesFolders(const TempHome& home, const std::filesystem::path& folder) {
  TerminalFolders folders;
  folders.studiesExport = home.path() / folder;
  return folders;
}

}  // namespace quillon::test
