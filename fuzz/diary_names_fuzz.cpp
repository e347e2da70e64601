// The diary's name rules: any file name lists as an entry, only plain entries name files and
// their files stay in the diary folder, a day is always a plain entry, and a note without
// carriage returns survives the file's line breaks.
#include <algorithm>

#include "core/positions/diary.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillon::Diary;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Diary::EntryOfFileName(text);
  const bool plain = Diary::IsPlainEntry(text);
  const std::filesystem::path home = "/home/user/quillon";
  const auto file = Diary(home).file(std::string(text));
  quillon::fuzz::Require(file.has_value() == plain);
  if (plain) {
    quillon::fuzz::Require(text.find('/') == std::string_view::npos && text != "..");
    quillon::fuzz::Require(file->lexically_normal().parent_path() == home / "Diary");
  }
  if (Diary::IsDay(text)) quillon::fuzz::Require(plain);
  Diary::DateOf(std::string(text.substr(0, 64)));
  if (std::find(text.begin(), text.end(), '\r') == text.end()) {
    quillon::fuzz::Require(Diary::EditorText(Diary::FileText(text)) == text);
  }
  return 0;
}
