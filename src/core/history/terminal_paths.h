#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/home/home_folder.h"

namespace quillon {

// "SZ" for a code starting with '0', "SH" for every other code (the index 999999 included).
std::string ExchangePrefix(std::string_view code);

// folder/SZ000001.txt
std::filesystem::path ExportFilePath(std::string_view code, const std::filesystem::path& folder);

// The day file in the exchange's folder: SZ000001.day or SH600036.day.
std::filesystem::path DayFilePath(std::string_view code, const TerminalFolders& folders);

}  // namespace quillon
