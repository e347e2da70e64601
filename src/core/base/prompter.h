#pragma once

#include <string>

namespace quillon {

inline constexpr const char* kConfirmCaption = "确认";

// The core's only way to talk to the user. The desktop program shows message boxes, the
// short-lived flash notice and Yes/No questions; the command line prints them; tests record them.
class Prompter {
 public:
  virtual ~Prompter() = default;

  virtual void message(const std::string& text) = 0;
  // A message that reports a failure; the desktop shows it with an error icon.
  virtual void error(const std::string& text) { message(text); }
  // A notice that closes itself after about 400 ms without input.
  virtual void flash(const std::string& text) = 0;
  // A Yes/No question; anything but Yes is false.
  virtual bool confirm(const std::string& text, const std::string& caption) = 0;
  // A question whose Yes keeps the user's work ("save the note?"): Enter and Esc answer Yes
  // there; only a No said on purpose drops the work.
  virtual bool confirmKeep(const std::string& text, const std::string& caption) {
    return confirm(text, caption);
  }
  // Opens a file or web page with the system's viewer.
  virtual void open(const std::string& target) = 0;
  // Shows a text report the program wrote, under what it holds ("柱线回测 600000"); where there
  // is no window for it, as open() does.
  virtual void showText(const std::string& path, const std::string& /*title*/) { open(path); }
};

}  // namespace quillon
