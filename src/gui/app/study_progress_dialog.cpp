#include "gui/app/study_progress_dialog.h"

#include <QCoreApplication>

namespace quillon {

CStudyProgressDlg::CStudyProgressDlg(const QString& title, QWidget* parent)
    : dialog_(title, "取消", 0, 1, parent) {
  dialog_.setObjectName("studyProgress");
  dialog_.setWindowTitle(title);
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(300);
  dialog_.setMinimumWidth(360);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
}

bool CStudyProgressDlg::step(int done, int count, const std::string& what) {
  if (dialog_.maximum() != count) dialog_.setMaximum(count);
  dialog_.setValue(done);
  dialog_.setLabelText(what.empty() ? QString("完成")
                                    : QString("正在处理 %1 (%2/%3)")
                                          .arg(QString::fromStdString(what))
                                          .arg(done + 1)
                                          .arg(count));
  QCoreApplication::processEvents();
  return !dialog_.wasCanceled();
}

}  // namespace quillon
