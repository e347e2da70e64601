#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

// Named entries of a man page section: an exit code, a variable or a page and what it is.
using ManEntries = std::vector<std::pair<std::string, std::string>>;

// What a man page says beyond the program's commands and options; an empty part leaves its
// section out.
struct ManPageText {
  std::string version;
  std::string date;  // YYYY-MM-DD, of the release
  std::string description;
  std::string files;
  ManEntries environment;
  ManEntries exitStatus;
  ManEntries seeAlso;  // {"quillon.ini", "5"}
};

// A man page (troff) and a bash completion script written from a program's own command and
// option descriptions, so that neither can drift from what the program accepts. Each option
// says whether it is required and its default.
std::string ManPage(CLI::App& app, const ManPageText& text);
std::string BashCompletion(CLI::App& app);

// Adds the hidden flags --help-man and --help-completion, which print the two. True after
// parsing when one of them was given and its text has been written.
class CommandDocs {
 public:
  CommandDocs(CLI::App& app, ManPageText text);
  bool printed(std::ostream& out);

 private:
  CLI::App& app_;
  ManPageText text_;
  bool man_ = false;
  bool completion_ = false;
};

}  // namespace quillon
