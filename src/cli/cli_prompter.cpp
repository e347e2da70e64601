#include "cli/cli_prompter.h"

#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace quillon {

void CliPrompter::message(const std::string& text) { err_ << text << '\n'; }

void CliPrompter::flash(const std::string& text) { err_ << text << '\n'; }

bool CliPrompter::confirm(const std::string& text, const std::string& caption) {
  if (assumeYes_) return true;
  err_ << caption << ": " << text;
  if (isatty(0) == 0) {
    err_ << " (no terminal to answer; pass --yes)\n";
    return false;
  }
  err_ << " [y/N] " << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  return answer == "y" || answer == "Y" || answer == "yes";
}

void CliPrompter::open(const std::string& target) { err_ << "written: " << target << '\n'; }

}  // namespace quillon
