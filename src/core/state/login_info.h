#pragma once

#include <string>

namespace quillon {

// What the login found out about the current session; offline runs keep the initial values.
struct LoginInfo {
  bool online = false;  // after a successful server login: the server database is open
  std::string loginName;
  std::string fullName;          // the user's name column
  std::string serverUpdateTime;  // "%Y-%m-%d %H:%M:%S" of the server's last data update
  std::string serverDate;        // the server's current date, "%Y-%m-%d"
  int serverVersion = 1000;      // newest program release the server publishes
  std::string dataYearText;      // AppSettings::dataYear as decimal text
};

}  // namespace quillon
