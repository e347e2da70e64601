#pragma once

#include <chrono>
#include <string>

namespace quillon {

// Calendar days as the program writes them: "%Y-%m-%d".
std::string DateText(std::chrono::sys_days day);
std::chrono::sys_days MakeDay(int year, int month, int day);
// Monday to Friday.
bool IsWeekday(std::chrono::sys_days day);

}  // namespace quillon
