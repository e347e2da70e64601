#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/home/quillon_ini.h"

namespace quillon {

// The trading terminal's folders: text exports for the studies and for position tracking, and
// the binary day files of each exchange.
struct TerminalFolders {
  std::filesystem::path studiesExport;
  std::filesystem::path positionsExport;
  std::filesystem::path shenzhenDays;
  std::filesystem::path shanghaiDays;
};

// The folders quillon.ini names; relative ones are taken from the home folder.
TerminalFolders ReadTerminalFolders(const std::filesystem::path& home, const QuillonIni& ini);

// "SZ" for a code starting with '0', "SH" for every other code (the index 999999 included).
std::string ExchangePrefix(std::string_view code);

// folder/SZ000001.txt
std::filesystem::path ExportFilePath(std::string_view code, const std::filesystem::path& folder);

// The day file in the exchange's folder: SZ000001.day or SH600036.day.
std::filesystem::path DayFilePath(std::string_view code, const TerminalFolders& folders);

}  // namespace quillon
