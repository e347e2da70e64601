#pragma once

#include <filesystem>
#include <string>

namespace quillon {

// Machine settings kept in "quillon.ini" in the home folder. Every key is optional and defaults
// to the value the program has always used.
struct QuillonIni {
  // [database]
  std::string backend = "odbc";          // "odbc" or "sqlite"
  std::string sqliteFile = "server.db";  // relative to the home folder
  std::string connectFormat =
      "driver={SQL Server};Server=%s\\SQLEXPRESS;DATABASE=sq_finance;UID=%s;PWD=%s;";
  std::string serverSuffix = ",1011";
  std::string userId = "pebblecrane";
  std::string password = "5271";
  int queryTimeout = 0;  // seconds; 0 waits without limit

  // Problems found while reading (unknown values); the file is otherwise used as far as it goes.
  std::string problems;
};

QuillonIni ReadQuillonIni(const std::filesystem::path& home);

inline constexpr const char* kQuillonIniFileName = "quillon.ini";

}  // namespace quillon
