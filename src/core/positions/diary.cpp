#include "positions/diary.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/gbk.h"
#include "base/numbers.h"

namespace quillon {

std::vector<std::string> Diary::days() const {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  std::vector<std::string> days;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (!entry.is_regular_file(error) || entry.path().extension() != ".day") continue;
    const std::string name = entry.path().filename().string();
    const std::string last = name.size() > 14 ? name.substr(name.size() - 14) : name;
    days.push_back(last.substr(0, 10));
  }
  std::sort(days.begin(), days.end());
  return days;
}

bool Diary::save(const std::string& day, const std::string& note, std::error_code& error) const {
  error.clear();
  if (note.empty()) return true;
  return WriteFileAtomically(file(day), ToGbk(note), error);
}

std::optional<std::string> Diary::load(const std::string& day) const {
  const auto bytes = ReadWholeFile(file(day));
  if (!bytes) return std::nullopt;
  return FromGbk(*bytes);
}

bool Diary::remove(const std::string& day) const {
  std::error_code error;
  return std::filesystem::remove(file(day), error);
}

std::chrono::year_month_day Diary::DateOf(const std::string& entry) {
  int year = 1971, month = 1, day = 1;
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

}  // namespace quillon
