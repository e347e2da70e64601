#pragma once

#include <chrono>
#include <string>

namespace quillon {

// Calendar days as the program writes them: "%Y-%m-%d".
std::string DateText(std::chrono::sys_days day);
std::chrono::sys_days MakeDay(int year, int month, int day);
// Monday to Friday.
bool IsWeekday(std::chrono::sys_days day);

// The local clock now: as "%Y-%m-%d %H:%M:%S", as today's date, and its second (0 to 59).
std::string LocalTimeText();
std::chrono::sys_days LocalToday();
int LocalSecond();
// A moment in local time as "%Y%m%d%H%M%S", the key and stamp of entries.
std::string LocalStampText(std::chrono::system_clock::time_point moment);

}  // namespace quillon
