#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace quillon {

// A man page (troff) and a bash completion script written from a program's own command and
// option descriptions, so that neither can drift from what the program accepts.
std::string ManPage(CLI::App& app, const std::string& version);
std::string BashCompletion(CLI::App& app);

// Adds the hidden flags --help-man and --help-completion, which print the two. True after
// parsing when one of them was given and its text has been written.
class CommandDocs {
 public:
  CommandDocs(CLI::App& app, std::string version);
  bool printed(std::ostream& out);

 private:
  CLI::App& app_;
  std::string version_;
  bool man_ = false;
  bool completion_ = false;
};

}  // namespace quillon
