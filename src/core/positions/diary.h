#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quillon {

enum class DiarySave { Saved, EmptyNote, NotADay, Failed };

// The investment diary: one note per day in the home folder's "Diary" folder, as the file
// "yyyy-mm-dd.day" holding the note's GBK text exactly (no header, nothing appended), its lines
// separated by "\r\n". Notes go in and come out as an editor holds them, lines separated by
// "\n"; the diary owns the file's line breaks.
class Diary {
 public:
  explicit Diary(const std::filesystem::path& home) : folder_(home / "Diary") {}

  // The listed entries, ascending: the first ten of the last fourteen GBK bytes of every
  // "*.day" file name (the folder is created when missing).
  std::vector<std::string> days() const;
  // Writes the note of a day, replacing an earlier one. Only a real date written "YYYY-MM-DD"
  // names a note; an empty note is never written.
  DiarySave save(const std::string& day, std::string_view note, std::error_code& error) const;
  // The note of a listed entry, or nothing when its file cannot be read or the entry is not a
  // plain name in the diary folder.
  std::optional<std::string> load(const std::string& entry) const;
  bool remove(const std::string& entry) const;
  // The file of a plain entry in the diary folder; nothing for any other entry.
  std::optional<std::filesystem::path> file(const std::string& entry) const;

  // "YYYY-MM-DD" of a real date.
  static bool IsDay(std::string_view text);
  // The entry a "*.day" file name (UTF-8) is listed as.
  static std::string EntryOfFileName(std::string_view name);
  // An entry that names a file of the diary folder only: no separators, no "." or "..".
  static bool IsPlainEntry(std::string_view entry);
  // The date a listed entry stands for: year, month and day before, between and after its
  // "-"s, the year at least 1971; an empty entry is 1971-01-01.
  static std::chrono::year_month_day DateOf(const std::string& entry);
  // Between the editor's line breaks ("\n", or "\r\n" as typed elsewhere) and the file's.
  static std::string FileText(std::string_view note);
  static std::string EditorText(std::string_view fileText);

 private:
  std::filesystem::path folder_;
};

}  // namespace quillon
