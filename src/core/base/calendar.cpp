#include "core/base/calendar.h"

#include <ctime>

#include "core/base/format.h"

namespace quillon {
namespace {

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
