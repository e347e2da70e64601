#include "core/base/data_years.h"

#include <cstdio>
#include <string>

namespace quillon {

std::string DataYears::shiftedDate(const std::string& dateFor2012) const {
  int year = 0;
  int month = 0;
  int day = 0;
  if (dateFor2012.size() != 10 || dateFor2012[4] != '-' ||
      std::sscanf(dateFor2012.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3) {
    return dateFor2012;
  }
  // The month and the day stay as they were written.
  return std::to_string(shifted(year)) + dateFor2012.substr(4);
}

}  // namespace quillon
