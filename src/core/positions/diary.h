#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quillon {

// The investment diary: one note per day in the home folder's "Diary" folder, as the file
// "yyyy-mm-dd.day" holding the note's GBK text exactly (no header, nothing appended).
class Diary {
 public:
  explicit Diary(const std::filesystem::path& home) : folder_(home / "Diary") {}

  // The listed days, ascending: the first ten of the last fourteen characters of every
  // "*.day" file name (the folder is created when missing).
  std::vector<std::string> days() const;
  // Writes the note of a day ("yyyy-mm-dd"), replacing an earlier one; an empty note is never
  // written (and counts as done).
  bool save(const std::string& day, const std::string& note, std::error_code& error) const;
  // The note of a listed day, or nothing when its file cannot be read.
  std::optional<std::string> load(const std::string& day) const;
  bool remove(const std::string& day) const;

  // The date a listed entry stands for: year, month and day before, between and after its
  // "-"s, the year at least 1971; an empty entry is 1971-01-01.
  static std::chrono::year_month_day DateOf(const std::string& entry);

 private:
  std::filesystem::path file(const std::string& day) const { return folder_ / (day + ".day"); }

  std::filesystem::path folder_;
};

}  // namespace quillon
