#pragma once

#include <filesystem>
#include <string>

namespace quillon {

// Machine settings kept in "quillon.ini" in the home folder. Every key is optional and defaults
// to the value the program has always used.
struct QuillonIni {
  // [database]: without the section the embedded database in the home; with it (and no
  // backend named) the ODBC server the connect format names
  std::string backend = "sqlite";        // "odbc" or "sqlite"
  std::string sqliteFile = "server.db";  // relative to the home folder
  std::string connectFormat =
      R"(driver={SQL Server};Server=%s\SQLEXPRESS;DATABASE=sq_finance;UID=%s;PWD=%s;)";
  std::string serverSuffix = ",1011";
  std::string userId = "pebblecrane";
  std::string password = "5271";
  int queryTimeout = 0;  // seconds; 0 waits without limit

  // [terminal]: where the trading terminal writes its exports and day files
  std::string studiesExportFolder = R"(C:\new_tdx\T0002\export)";
  std::string positionsExportFolder = "E:\\DirectShow\\图像处理算法\\kx_rt_zq\\T0002\\export";
  std::string shenzhenDayFolder = "E:\\DirectShow\\图像处理算法\\kx_rt_zq\\vipdoc\\sz\\lday";
  std::string shanghaiDayFolder = "E:\\DirectShow\\图像处理算法\\kx_rt_zq\\vipdoc\\sh\\lday";
  std::string beijingDayFolder = "E:\\DirectShow\\图像处理算法\\kx_rt_zq\\vipdoc\\bj\\lday";

  // [remote]: the per-stock text files a double click in the stock list opens
  std::string remoteShenzhenFolder = "E:\\DirectShow\\图像处理算法\\kx_rt_zq\\RemoteSZ";
  std::string remoteShanghaiFolder = "E:\\DirectShow\\图像处理算法\\kx_rt_zq\\RemoteSH";

  // [discovery]: where the login finds the database server's address. The host names are
  // placeholders of this installation's own choosing; a site sets its own.
  std::string discoveryHost = "discovery.quillon.invalid";
  std::string webHost1 = "http://www.quillon.invalid";
  std::string webHost2 = "http://backup.quillon.invalid";
  int discoveryBasePort = 8387;
  int discoveryPorts = 7;
  int helloPollMs = 50;     // the wait for the hello reply: this pause ...
  int helloPolls = 100;     // ... this many times
  int replyPauseMs = 1500;  // the wait for the address: this pause ...
  int replyLooks = 10;      // ... between this many looks

  // [program]: the page a newer version is downloaded from, the support mail address and home
  // page the About box shows (none until a site sets them: no address that leads nowhere)
  std::string updatePage;
  std::string supportMail;
  std::string homePage;

  // Problems found while reading (unknown values); the file is otherwise used as far as it goes.
  std::string problems;

  bool operator==(const QuillonIni&) const = default;
};

QuillonIni ReadQuillonIni(const std::filesystem::path& home);
// The same from the file's text (read up to its first zero byte).
QuillonIni ParseQuillonIni(const std::string& text);

inline constexpr const char* kQuillonIniFileName = "quillon.ini";

}  // namespace quillon
