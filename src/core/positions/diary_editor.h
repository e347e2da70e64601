#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/positions/diary.h"

namespace quillon {

// What the diary may do after offering to save the text typed: go on (nothing to save, or the
// user let it go), go on after saving it, or stay with the text (not saved: another note of the
// day was not to be replaced, or the save failed).
enum class DiaryLeave { Go, Saved, Stay };

// The diary window without its widgets: the picker's day, the note being edited and the text
// last saved or loaded, so that nothing typed is lost without a question.
class DiaryEditor {
 public:
  DiaryEditor(const std::filesystem::path& home, Prompter& prompter)
      : diary_(home), prompter_(prompter) {}

  std::vector<std::string> days() const { return diary_.days(); }

  // The picker's day, "YYYY-MM-DD".
  const std::string& day() const { return day_; }
  void setDay(std::string day) { day_ = std::move(day); }
  void setNote(std::string note) { note_ = std::move(note); }
  const std::string& note() const { return note_; }

  // "保存": the note for the picker's day; an empty note is not written. False when it could
  // not be saved (the user has been told).
  bool save();
  // A listed entry chosen: its date for the picker; its note replaces the edited text (a note
  // that cannot be read is told, and the edited text stays).
  std::chrono::year_month_day load(const std::string& entry);
  // "删除": after the question, the entry's note goes; the edited text stays.
  bool remove(const std::string& entry);

  // Text typed since the last save or load.
  bool unsaved() const { return !note_.empty() && note_ != kept_; }
  // Before the diary closes or opens another day: a note not yet saved is offered for saving
  // (Yes is the default answer), unless the day has another note it would replace (then No is,
  // and No keeps the text in the window).
  DiaryLeave offerToSave();

 private:
  Diary diary_;
  Prompter& prompter_;
  std::string day_;
  std::string note_;
  std::string kept_;
  std::string keptDay_;  // the day the kept text is the note of; empty before a load or a save
};

}  // namespace quillon
