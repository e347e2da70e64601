#pragma once

#include <string>

namespace quillon {

// How a long study reports its way through the stocks: before each step the number done, the
// number of steps and what is being processed. The answer says whether to go on; false means
// the user cancelled.
class StudyProgress {
 public:
  virtual ~StudyProgress() = default;
  virtual bool step(int done, int count, const std::string& what) = 0;
};

// For callers that show nothing and never cancel.
class SilentProgress final : public StudyProgress {
 public:
  bool step(int /*done*/, int /*count*/, const std::string& /*what*/) override { return true; }
};

}  // namespace quillon
