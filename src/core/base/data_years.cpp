#include "core/base/data_years.h"

#include <string>

#include "core/base/calendar.h"

namespace quillon {

std::string DataYears::shiftedDate(const std::string& dateFor2012) const {
  const auto date = ReadIsoDate(dateFor2012);
  if (!date) return dateFor2012;
  // The month and the day stay as they were written.
  return std::to_string(shifted(static_cast<int>(date->year()))) + dateFor2012.substr(4);
}

}  // namespace quillon
