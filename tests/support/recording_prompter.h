#pragma once

#include <string>
#include <vector>

#include "core/base/prompter.h"

namespace quillon::test {

// Records what the core tells the user and answers questions with a fixed answer.
class RecordingPrompter final : public Prompter {
 public:
  explicit RecordingPrompter(bool answer = true) : answer_(answer) {}

  void message(const std::string& text) override { messages.push_back(text); }
  // Errors are messages too, and are also listed apart.
  void error(const std::string& text) override {
    messages.push_back(text);
    errors.push_back(text);
  }
  void flash(const std::string& text) override { flashes.push_back(text); }
  bool confirm(const std::string& text, const std::string& caption) override {
    questions.push_back(caption + ": " + text);
    return answer_;
  }
  // Recorded as a question, and counted apart: Enter answers Yes to these.
  bool confirmKeep(const std::string& text, const std::string& caption) override {
    ++keepQuestions;
    return confirm(text, caption);
  }
  void open(const std::string& target) override { opened.push_back(target); }

  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> flashes;
  std::vector<std::string> questions;
  std::vector<std::string> opened;
  int keepQuestions = 0;

 private:
  bool answer_;
};

}  // namespace quillon::test
