#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Calendar days as the program writes them: "%Y-%m-%d".
std::string DateText(std::chrono::sys_days day);

// The forms of dates the program reads, one reader each. A reader gives the date as written, or
// nothing when the text is not of its form; whether that date exists is its ok().
// "2025-06-30": four, two and two digits, as the program writes dates and the command line
// takes them.
std::optional<std::chrono::year_month_day> ReadIsoDate(std::string_view text);
// A file's date cell: "2025-06-30", "2025/6/30" (the month and day in one or two digits) or
// "20250630".
std::optional<std::chrono::year_month_day> ReadFileDate(std::string_view text);
// A terminal's date number: 20250630.
std::chrono::year_month_day DateOfNumber(std::uint32_t number);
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
