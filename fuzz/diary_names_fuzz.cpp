// The diary's name rules: any file name lists as an entry, only plain entries name files, a day
// is always a plain entry, and a note without carriage returns survives the file's line breaks.
#include <algorithm>

#include "core/positions/diary.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillon::Diary;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Diary::EntryOfFileName(text);
  const bool plain = Diary::IsPlainEntry(text);
  if (plain) {
    quillon::fuzz::Require(text.find('/') == std::string_view::npos && text != "..");
  }
  if (Diary::IsDay(text)) quillon::fuzz::Require(plain);
  Diary::DateOf(std::string(text.substr(0, 64)));
  if (std::find(text.begin(), text.end(), '\r') == text.end()) {
    quillon::fuzz::Require(Diary::EditorText(Diary::FileText(text)) == text);
  }
  return 0;
}
