/*
 * Reads and writes the program's dates and local times. LocalNow turns a clock value into local
 * calendar fields, and the local-time functions format those fields or build a day from them. The
 * readers check the text's shape, split it into year, month and day digit runs and build a
 * year_month_day from them without checking that the date exists, so callers test ok().
 * DateOfNumber and MakeDay build dates straight from numbers.
 */
#include "core/base/calendar.h"

#include <ctime>

#include "core/base/format.h"

namespace quillon {
namespace {

// localtime_s and localtime_r fill the caller's tm instead of a shared static one; the default
// argument reads the clock on each call.
std::tm LocalNow(std::time_t now = std::time(nullptr)) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace

std::string LocalTimeText() {
  const std::tm local = LocalNow();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::chrono::sys_days LocalToday() {
  const std::tm local = LocalNow();
  // tm_year counts from 1900 and tm_mon from 0: 30 June 2025 comes as tm_year 125, tm_mon 5.
  return MakeDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int LocalSecond() { return LocalNow().tm_sec; }

std::string LocalStampText(std::chrono::system_clock::time_point moment) {
  const std::tm local = LocalNow(std::chrono::system_clock::to_time_t(moment));
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

std::string DateText(std::chrono::sys_days day) {
  const std::chrono::year_month_day date(day);
  return Format("%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

namespace {

// Digits only, one to four of them: their number; else nothing.
std::optional<unsigned> DigitsValue(std::string_view text) {
  // Four digits at most keeps the value at or below 9999, far inside unsigned.
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

std::optional<std::chrono::year_month_day> DateOfParts(std::string_view year,
                                                       std::string_view month,
                                                       std::string_view day) {
  const auto y = DigitsValue(year);
  const auto m = DigitsValue(month);
  const auto d = DigitsValue(day);
  // The year must be exactly four digits, the month and day one or two; "2025-02-30" passes here
  // and only ok() rejects it.
  if (year.size() != 4 || month.size() > 2 || day.size() > 2 || !y || !m || !d) {
    return std::nullopt;
  }
  return std::chrono::year_month_day(std::chrono::year(static_cast<int>(*y)),
                                     std::chrono::month(*m), std::chrono::day(*d));
}

}  // namespace

std::optional<std::chrono::year_month_day> ReadIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  return DateOfParts(text.substr(0, 4), text.substr(5, 2), text.substr(8, 2));
}

std::optional<std::chrono::year_month_day> ReadFileDate(std::string_view text) {
  // "20250630": both halves are all digits, so it splits into 2025, 06 and 30.
  if (text.size() == 8 && DigitsValue(text.substr(0, 4)) && DigitsValue(text.substr(4))) {
    return DateOfParts(text.substr(0, 4), text.substr(4, 2), text.substr(6, 2));
  }
  // text[4] is the separator; a date whose second separator differs ("2025-06/30") finds none and
  // gives nothing.
  if (text.size() < 8 || text.size() > 10 || (text[4] != '-' && text[4] != '/')) {
    return std::nullopt;
  }
  const std::size_t second = text.find(text[4], 5);
  if (second == std::string_view::npos) return std::nullopt;
  // "2025/6/30": second is 6, so the month is "6" and the day "30".
  return DateOfParts(text.substr(0, 4), text.substr(5, second - 5), text.substr(second + 1));
}

std::chrono::year_month_day DateOfNumber(std::uint32_t number) {
  // 20250630 / 10000 = 2025, / 100 % 100 = 6, % 100 = 30.
  return {std::chrono::year(static_cast<int>(number / 10000)),
          std::chrono::month(number / 100 % 100), std::chrono::day(number % 100)};
}

std::chrono::sys_days MakeDay(int year, int month, int day) {
  return std::chrono::year_month_day(std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)));
}

bool IsWeekday(std::chrono::sys_days day) {
  const std::chrono::weekday weekday(day);
  return weekday != std::chrono::Saturday && weekday != std::chrono::Sunday;
}

}  // namespace quillon
