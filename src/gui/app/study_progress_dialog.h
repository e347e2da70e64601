#pragma once

#include <QProgressDialog>

#include "core/studies/study_progress.h"

namespace quillon {

// A long study's progress in a modal dialog naming the stock being processed, with Cancel. The
// windows stay as they are; the dialog keeps them painted while the study runs.
class CStudyProgressDlg final : public StudyProgress {
 public:
  CStudyProgressDlg(const QString& title, QWidget* parent);
  bool step(int done, int count, const std::string& what) override;
  QProgressDialog& dialog() { return dialog_; }

 private:
  QProgressDialog dialog_;
};

}  // namespace quillon
