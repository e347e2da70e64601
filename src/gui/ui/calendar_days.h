#pragma once

#include <QDate>
#include <chrono>

namespace quillon {

// Between the core's calendar days and the date pickers' dates.
inline constexpr qint64 kJulianDayOfUnixEpoch = 2440588;

inline std::chrono::sys_days DayOf(const QDate& date) {
  return std::chrono::sys_days(std::chrono::days(date.toJulianDay() - kJulianDayOfUnixEpoch));
}

inline QDate DateOf(std::chrono::sys_days day) {
  return QDate::fromJulianDay(day.time_since_epoch().count() + kJulianDayOfUnixEpoch);
}

}  // namespace quillon
