#include "positions/diary.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(Diary, NotesPerDay) {
  test::TempHome home;
  Diary diary(home.path());
  EXPECT_TRUE(diary.days().empty());
  std::error_code error;
  ASSERT_TRUE(diary.save("2012-03-05", "first", error));
  ASSERT_TRUE(diary.save("2012-03-05", "买入招商银行\r\n仓位三成\r\n", error));  // the second wins
  ASSERT_TRUE(diary.save("2011-12-30", "年末", error));
  ASSERT_TRUE(diary.save("2012-01-01", "", error));  // empty notes are not written
  home.writeFile("Diary/notes-from-before.day", "x");
  home.writeFile("Diary/readme.txt", "not listed");
  EXPECT_EQ(diary.days(), (std::vector<std::string>{"2011-12-30", "2012-03-05", "rom-before"}));
  EXPECT_EQ(diary.load("2012-03-05"), "买入招商银行\r\n仓位三成\r\n");
  EXPECT_EQ(
      home.readFile("Diary/2012-03-05.day"),
      "\xC2\xF2\xC8\xEB\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0\r\n\xB2\xD6\xCE\xBB\xC8\xFD\xB3\xC9\r\n");
  EXPECT_TRUE(diary.remove("2011-12-30"));
  EXPECT_FALSE(diary.load("2011-12-30"));
  EXPECT_EQ(diary.days().size(), 2u);
}

TEST(Diary, DatesOfEntries) {
  using namespace std::chrono;
  EXPECT_EQ(Diary::DateOf("2012-03-05"), year_month_day(year(2012), month(3), day(5)));
  EXPECT_EQ(Diary::DateOf(""), year_month_day(year(1971), month(1), day(1)));
  EXPECT_EQ(Diary::DateOf("1950-06-07"), year_month_day(year(1971), month(6), day(7)));
}

}  // namespace
}  // namespace quillon
