#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/home/home_folder.h"

namespace quillon {

// "SZ" for a code starting with '0', "SH" for every other code (the index 999999 included).
std::string ExchangePrefix(std::string_view code);

// The exchange a real terminal files a code under: "SZ" for 0…, ChiNext (300…, 301…) and
// Shenzhen's B shares (200…), "BJ" for the Beijing exchange (4…, 8…, 920…), "SH" for the rest.
std::string RealExchangePrefix(std::string_view code);

// folder/SZ000001.txt. A file named by ExchangePrefix comes first; when it is not there and the
// real exchange's is (folder/SZ300001.txt), that one.
std::filesystem::path ExportFilePath(std::string_view code, const std::filesystem::path& folder);

// The day file in the exchange's folder: SZ000001.day or SH600036.day; likewise the real
// exchange's (SZ300001.day, BJ830799.day in the Beijing folder) when the first is not there.
std::filesystem::path DayFilePath(std::string_view code, const TerminalFolders& folders);

}  // namespace quillon
