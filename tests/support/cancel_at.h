#pragma once

#include <string>

#include "core/base/study_progress.h"

namespace quillon::test {

// Progress that cancels when the step reaches a given number.
class CancelAt final : public StudyProgress {
 public:
  explicit CancelAt(int step) : step_(step) {}
  bool step(int done, int, const std::string&) override { return done < step_; }

 private:
  int step_;
};

}  // namespace quillon::test
