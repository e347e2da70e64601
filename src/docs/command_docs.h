#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace quillon {

// A man page (troff) and a bash completion script written from a program's own command and
// option descriptions, so that neither can drift from what the program accepts.
// The FILES section says what files (the text may be empty for none).
std::string ManPage(CLI::App& app, const std::string& version, const std::string& files);
std::string BashCompletion(CLI::App& app);

// Adds the hidden flags --help-man and --help-completion, which print the two. True after
// parsing when one of them was given and its text has been written.
class CommandDocs {
 public:
  CommandDocs(CLI::App& app, std::string version, std::string files);
  bool printed(std::ostream& out);

 private:
  CLI::App& app_;
  std::string version_;
  std::string files_;
  bool man_ = false;
  bool completion_ = false;
};

}  // namespace quillon
