#include "core/positions/diary.h"

#include <gtest/gtest.h>

#include "core/positions/diary_editor.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(Diary, NotesPerDay) {
  test::TempHome home;
  Diary diary(home.path());
  EXPECT_TRUE(diary.days().empty());
  std::error_code error;
  ASSERT_EQ(diary.save("2012-03-05", "first", error), DiarySave::Saved);
  ASSERT_EQ(diary.save("2012-03-05", "买入招商银行\n仓位三成\n", error),
            DiarySave::Saved);  // the second wins
  ASSERT_EQ(diary.save("2011-12-30", "年末", error), DiarySave::Saved);
  EXPECT_EQ(diary.save("2012-01-01", "", error), DiarySave::EmptyNote);  // never written
  home.writeFile("Diary/notes-from-before.day", "x");
  home.writeFile("Diary/记2012-1-2.day", "x");  // 14 GBK bytes: its first ten are the entry
  home.writeFile("Diary/readme.txt", "not listed");
  EXPECT_EQ(diary.days(),
            (std::vector<std::string>{"2011-12-30", "2012-03-05", "rom-before", "记2012-1-2"}));
  EXPECT_EQ(diary.load("2012-03-05"), "买入招商银行\n仓位三成\n");
  // GBK with the file's "\r\n" line breaks.
  EXPECT_EQ(
      home.readFile("Diary/2012-03-05.day"),
      "\xC2\xF2\xC8\xEB\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0\r\n\xB2\xD6\xCE\xBB\xC8\xFD\xB3\xC9\r\n");
  EXPECT_TRUE(diary.remove("2011-12-30"));
  EXPECT_FALSE(diary.load("2011-12-30"));
  EXPECT_EQ(diary.days().size(), 3u);
}

TEST(Diary, LineBreaks) {
  struct Case {
    const char* editor;
    const char* file;
  } const cases[] = {
      {"", ""},
      {"a", "a"},
      {"a\nb", "a\r\nb"},
      {"\n\nb\n", "\r\n\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},  // typed elsewhere: kept, not doubled
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Diary::FileText(c.editor), c.file) << c.editor;
    if (std::string_view(c.editor).find('\r') == std::string_view::npos) {
      EXPECT_EQ(Diary::EditorText(c.file), c.editor) << c.editor;
    }
  }
}

// Only a real date names a note; a listed entry never leaves the diary folder.
TEST(Diary, NamesStayInsideTheFolder) {
  test::TempHome home;
  Diary diary(home.path());
  home.writeFile("data/x.day", "outside");
  std::error_code error;
  for (const char* day : {"../data/x", "2012-3-5", "2012-02-30", "2012-13-01", "20120305",
                          "2012-03-05x", "2012/03/05", "", "abcd-ef-gh"}) {
    EXPECT_EQ(diary.save(day, "note", error), DiarySave::NotADay) << day;
    EXPECT_FALSE(Diary::IsDay(day)) << day;
  }
  EXPECT_TRUE(Diary::IsDay("2012-02-29"));
  EXPECT_FALSE(Diary::IsDay("2011-02-29"));
  for (const char* entry : {"../data/x", "..", ".", "", "a\\b"}) {
    EXPECT_FALSE(diary.load(entry)) << entry;
    EXPECT_FALSE(diary.remove(entry)) << entry;
  }
  EXPECT_EQ(home.readFile("data/x.day"), "outside");
  EXPECT_TRUE(diary.days().empty());
}

TEST(Diary, DatesOfEntries) {
  using namespace std::chrono;
  EXPECT_EQ(Diary::DateOf("2012-03-05"), year_month_day(year(2012), month(3), day(5)));
  EXPECT_EQ(Diary::DateOf(""), year_month_day(year(1971), month(1), day(1)));
  EXPECT_EQ(Diary::DateOf("1950-06-07"), year_month_day(year(1971), month(6), day(7)));
}

// Nothing typed is lost without a question; a saved or loaded note asks nothing.
TEST(DiaryEditor, OffersToSaveWhatWasTypedSinceTheLastSave) {
  struct Case {
    const char* name;
    bool saveFirst;
    const char* typed;
    bool answer;
    bool asked;
    bool written;
  };
  const Case cases[] = {
      {"typed, Yes", false, "买入", true, true, true},
      {"typed, No", false, "买入", false, true, false},
      {"saved", true, "买入", true, false, true},
      {"nothing typed", false, "", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempHome home;
    test::RecordingPrompter prompter(c.answer);
    DiaryEditor editor(home.path(), prompter);
    editor.setDay("2012-03-05");
    editor.setNote(c.typed);
    if (c.saveFirst) {
      ASSERT_TRUE(editor.save());
    }
    editor.offerToSave();
    EXPECT_EQ(prompter.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(home.path() / "Diary" / "2012-03-05.day"), c.written);
    editor.offerToSave();  // asked once only
    EXPECT_EQ(prompter.questions.size(), c.asked ? 1u : 0u);
  }

  test::TempHome home;
  test::RecordingPrompter prompter;
  DiaryEditor editor(home.path(), prompter);
  home.writeFile("Diary/2012-03-06.day", "a\r\nb");
  EXPECT_EQ(editor.load("2012-03-06"),
            std::chrono::year_month_day(std::chrono::year(2012), std::chrono::month(3),
                                        std::chrono::day(6)));
  EXPECT_EQ(editor.note(), "a\nb");
  EXPECT_FALSE(editor.unsaved());
  editor.setNote("kept");
  editor.load("2012-03-07");  // cannot be read: told, and the typed text stays
  EXPECT_EQ(prompter.errors, std::vector<std::string>{"日记无法读取: 2012-03-07"});
  EXPECT_EQ(editor.note(), "kept");
}

// Text typed for a day that has another note: the question says it would replace that note,
// and only a Yes said on purpose does (Enter answers No there); a loaded note edited is kept.
TEST(DiaryEditor, ReplacingADaysOtherNoteIsAskedWithNoAsTheDefault) {
  test::TempHome home;
  home.writeFile("Diary/2012-03-08.day", "old");
  test::RecordingPrompter no(false);
  DiaryEditor editor(home.path(), no);
  editor.setDay("2012-03-08");
  editor.setNote("new");
  EXPECT_EQ(editor.offerToSave(), DiaryLeave::Stay);  // neither is lost: the text stays
  EXPECT_EQ(no.questions,
            std::vector<std::string>{"确认: 日记 2012-03-08 已有一篇, 是否用尚未保存的这篇替换它? "
                                     "(否: 不替换, 这篇留在窗口里)"});
  EXPECT_EQ(no.keepQuestions, 0);
  EXPECT_EQ(home.readFile("Diary/2012-03-08.day"), "old");
  EXPECT_TRUE(editor.unsaved());

  test::RecordingPrompter yes;
  DiaryEditor edited(home.path(), yes);
  edited.load("2012-03-08");
  edited.setDay("2012-03-08");
  edited.setNote("old, and more");
  EXPECT_EQ(edited.offerToSave(), DiaryLeave::Saved);
  EXPECT_EQ(yes.keepQuestions, 1);  // its own note edited: Enter keeps the text
  EXPECT_EQ(home.readFile("Diary/2012-03-08.day"), "old, and more");
}

}  // namespace
}  // namespace quillon
