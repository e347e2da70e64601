#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/home/quillon_ini.h"

namespace quillon {

// The files the home folder holds beside config.ini and quillon.ini.
inline constexpr const char* kAddressCacheFile = "ip.txt";  // the server address last found
inline constexpr const char* kRecentNamesFile = "user";     // the recent login names
inline constexpr const char* kDataFolder = "data";          // the cache files
inline constexpr const char* kExportFolder = "export";      // what the lists export

// The trading terminal's folders: text exports for the studies and for position tracking, and
// the binary day files of each exchange.
struct TerminalFolders {
  std::filesystem::path studiesExport;
  std::filesystem::path positionsExport;
  std::filesystem::path shenzhenDays;
  std::filesystem::path shanghaiDays;
  std::filesystem::path beijingDays;  // the Beijing exchange's, which only real terminals have
};

// A home folder as the program uses it: its path, its quillon.ini (read once, when the value is
// made) and the files and folders in it that the program names.
class HomeFolder {
 public:
  // Reads quillon.ini; a missing file gives the defaults.
  explicit HomeFolder(const std::filesystem::path& path);
  HomeFolder(std::filesystem::path path, QuillonIni ini);

  const std::filesystem::path& path() const { return path_; }
  const QuillonIni& ini() const { return ini_; }
  // The folders quillon.ini names; relative ones are taken from the home folder.
  const TerminalFolders& terminal() const { return terminal_; }

  std::filesystem::path file(std::string_view name) const { return path_ / name; }
  std::filesystem::path dataFile(std::string_view name) const;
  std::filesystem::path exportFolder() const { return path_ / kExportFolder; }
  // quillon.ini's SQLite file; a relative name is taken from the home folder.
  std::filesystem::path sqliteFile() const;

 private:
  std::filesystem::path path_;
  QuillonIni ini_;
  TerminalFolders terminal_;
};

// home/data/name
std::filesystem::path DataFilePath(const std::filesystem::path& home, std::string_view name);

}  // namespace quillon
