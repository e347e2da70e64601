#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillon {

// The kind of a message: its text before the first ':', '：', '/', '\' or line end, each run of
// digits written '#', trimmed ("文件未找到/home/x/SZ000001.txt" and
// "文件未找到/home/x/SH600000.txt" are one kind; "2008-0" and "2009-12" another).
std::string MessageKind(const std::string& text);

// What a long job says, so that a kind said many times is not a box each time: the first
// message of a kind is shown, every later one is gathered to be shown together at the end.
class MessageGathering {
 public:
  // Whether the message is to be shown now; false when it is gathered.
  bool showNow(const std::string& text);

  struct Kind {
    std::string kind;
    std::vector<std::string> texts;  // every message of the kind, the one shown first
  };
  // The kinds of which something was gathered, in the order they were first said.
  std::vector<Kind> gathered() const;
  bool empty() const { return gatheredCount_ == 0; }
  // "2700 个文件未找到", one kind a line, counting every message of the kind; a kind with
  // numbers in it is named by its first message ("5 条, 如 2008-0").
  std::string summary() const;

 private:
  std::vector<Kind> kinds_;
  std::size_t gatheredCount_ = 0;
};

}  // namespace quillon
