#pragma once

#include <iosfwd>

#include "core/base/prompter.h"

namespace quillon {

// Messages and notices go to standard error. A question is answered Yes by --yes; otherwise it is
// asked on the terminal, and without a terminal it is answered No.
class CliPrompter final : public Prompter {
 public:
  CliPrompter(std::ostream& err, bool assumeYes) : err_(err), assumeYes_(assumeYes) {}

  void message(const std::string& text) override;
  void flash(const std::string& text) override;
  bool confirm(const std::string& text, const std::string& caption) override;
  void open(const std::string& target) override;

 private:
  std::ostream& err_;
  bool assumeYes_;
};

}  // namespace quillon
