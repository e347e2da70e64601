#include "core/base/calendar.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Each date form read by its own reader: the date as written (whether it exists is its ok()),
// or nothing for a text of another form.
TEST(CalendarTest, EachDateFormHasItsReader) {
  struct Case {
    const char* text;
    const char* iso;   // ReadIsoDate: the date as the program writes it, "" for nothing
    const char* file;  // ReadFileDate
  };
  const Case cases[] = {
      {"2025-06-30", "2025-06-30", "2025-06-30"},
      {"2025/6/30", "", "2025-06-30"},
      {"2025-6-3", "", "2025-06-03"},
      {"20250630", "", "2025-06-30"},
      {"2024-02-29", "2024-02-29", "2024-02-29"},
      {"2025-02-30", "not ok", "not ok"},  // of the form, but no such day
      {"2025-6-30x", "", ""},
      {"+025-06-30", "", ""},
      {"2025-06-30 ", "", ""},
      {"2025/06-30", "", ""},
      {"", "", ""},
  };
  const auto shown = [](const std::optional<std::chrono::year_month_day>& date) -> std::string {
    if (!date) return "";
    return date->ok() ? DateText(std::chrono::sys_days(*date)) : "not ok";
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(ReadIsoDate(c.text)), c.iso) << c.text;
    EXPECT_EQ(shown(ReadFileDate(c.text)), c.file) << c.text;
  }
  EXPECT_EQ(DateText(std::chrono::sys_days(DateOfNumber(20250630))), "2025-06-30");
  EXPECT_FALSE(DateOfNumber(20250230).ok());
}

}  // namespace
}  // namespace quillon
