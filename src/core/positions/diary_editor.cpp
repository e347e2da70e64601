#include "core/positions/diary_editor.h"

namespace quillon {

bool DiaryEditor::save() {
  std::error_code error;
  switch (diary_.save(day_, note_, error)) {
    case DiarySave::Saved:
      kept_ = note_;
      keptDay_ = day_;
      return true;
    case DiarySave::EmptyNote:
      return true;
    case DiarySave::NotADay:
      prompter_.error("日记无法保存: 日期不对 " + day_);
      return false;
    case DiarySave::Failed:
      prompter_.error("日记无法保存: " + error.message());
      return false;
  }
  return false;
}

std::chrono::year_month_day DiaryEditor::load(const std::string& entry) {
  const auto date = Diary::DateOf(entry);
  if (entry.empty()) return date;
  if (const auto note = diary_.load(entry)) {
    note_ = kept_ = *note;
    keptDay_ = entry;
  } else {
    prompter_.error("日记无法读取: " + entry);
  }
  return date;
}

bool DiaryEditor::remove(const std::string& entry) {
  if (!prompter_.confirm("提醒!!! 是否删除?", kConfirmCaption)) return false;
  return diary_.remove(entry);
}

DiaryLeave DiaryEditor::offerToSave() {
  if (!unsaved()) return DiaryLeave::Go;
  // A save that fails keeps the text where it is, and asks again next time.
  const auto saved = [this] { return save() ? DiaryLeave::Saved : DiaryLeave::Stay; };
  // The day has a note of its own that this text was not written from: saving would replace
  // it, so only a Yes said on purpose does; a No keeps both, the text staying in the window.
  if (keptDay_ != day_ && Diary::IsDay(day_)) {
    if (const auto stored = diary_.load(day_); stored && *stored != note_) {
      return prompter_.confirm("日记 " + day_ +
                                   " 已有一篇, 是否用尚未保存的这篇替换它? (否: 不替换, "
                                   "这篇留在窗口里)",
                               kConfirmCaption)
                 ? saved()
                 : DiaryLeave::Stay;
    }
  }
  // Keeping the note is the answer Enter gives: a note is never lost by a key pressed in haste.
  if (prompter_.confirmKeep("日记 " + day_ + " 尚未保存, 是否保存?", kConfirmCaption)) {
    return saved();
  }
  kept_ = note_;  // a No stands
  return DiaryLeave::Go;
}

}  // namespace quillon
