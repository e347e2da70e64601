#include "core/positions/diary.h"

#include <algorithm>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/gbk.h"
#include "core/base/numbers.h"

namespace quillon {

std::vector<std::string> Diary::days() const {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  std::vector<std::string> days;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (!entry.is_regular_file(error) || entry.path().extension() != ".day") continue;
    days.push_back(EntryOfFileName(entry.path().filename().string()));
  }
  std::sort(days.begin(), days.end());
  return days;
}

std::string Diary::EntryOfFileName(std::string_view name) {
  // Cut as the file name's GBK bytes are: the last fourteen, and of those the first ten.
  const std::string bytes = ToGbk(name);
  const std::string last = bytes.size() > 14 ? bytes.substr(bytes.size() - 14) : bytes;
  return FromGbk(last.substr(0, 10));
}

bool Diary::IsPlainEntry(std::string_view entry) {
  return !entry.empty() && entry != "." && entry != ".." &&
         entry.find_first_of("/\\:") == std::string_view::npos &&
         entry.find('\0') == std::string_view::npos;
}

// A listed entry names a file of the diary folder only.
std::optional<std::filesystem::path> Diary::file(const std::string& entry) const {
  if (!IsPlainEntry(entry)) return std::nullopt;
  return folder_ / (entry + ".day");
}

DiarySave Diary::save(const std::string& day, std::string_view note, std::error_code& error) const {
  error.clear();
  if (!IsDay(day)) return DiarySave::NotADay;
  if (note.empty()) return DiarySave::EmptyNote;
  return WriteFileAtomically(*file(day), ToGbk(FileText(note)), error) ? DiarySave::Saved
                                                                       : DiarySave::Failed;
}

std::optional<std::string> Diary::load(const std::string& entry) const {
  const auto path = file(entry);
  if (!path) return std::nullopt;
  const auto bytes = ReadWholeFile(*path);
  if (!bytes) return std::nullopt;
  return EditorText(FromGbk(*bytes));
}

bool Diary::remove(const std::string& entry) const {
  const auto path = file(entry);
  std::error_code error;
  return path && std::filesystem::remove(*path, error);
}

bool Diary::IsDay(std::string_view text) {
  const auto day = ReadIsoDate(text);
  return day && day->ok();
}

std::chrono::year_month_day Diary::DateOf(const std::string& entry) {
  int year = 1971;
  int month = 1;
  int day = 1;
  if (!entry.empty()) {
    const std::size_t first = entry.find('-');
    const std::size_t second =
        first == std::string::npos ? std::string::npos : entry.find('-', first + 1);
    year = std::max(1971, ReadInt(entry.substr(0, first)));
    month = first == std::string::npos ? 0 : ReadInt(entry.substr(first + 1, second - first - 1));
    day = second == std::string::npos ? 0 : ReadInt(entry.substr(second + 1));
  }
  return std::chrono::year_month_day(std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)));
}

std::string Diary::FileText(std::string_view note) {
  std::string text;
  text.reserve(note.size() + note.size() / 16);
  for (std::size_t i = 0; i < note.size(); ++i) {
    if (note[i] == '\n' && (i == 0 || note[i - 1] != '\r')) text += '\r';
    text += note[i];
  }
  return text;
}

std::string Diary::EditorText(std::string_view fileText) {
  std::string text;
  text.reserve(fileText.size());
  for (std::size_t i = 0; i < fileText.size(); ++i) {
    if (fileText[i] == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') continue;
    text += fileText[i];
  }
  return text;
}

}  // namespace quillon
