#include "core/history/terminal_paths.h"

namespace quillon {
std::string ExchangePrefix(std::string_view code) {
  return !code.empty() && code.front() == '0' ? "SZ" : "SH";
}

std::filesystem::path ExportFilePath(std::string_view code, const std::filesystem::path& folder) {
  return folder / (ExchangePrefix(code) + std::string(code) + ".txt");
}

std::filesystem::path DayFilePath(std::string_view code, const TerminalFolders& folders) {
  const std::string prefix = ExchangePrefix(code);
  return (prefix == "SZ" ? folders.shenzhenDays : folders.shanghaiDays) /
         (prefix + std::string(code) + ".day");
}

}  // namespace quillon
