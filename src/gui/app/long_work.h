#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <memory>
#include <string>

#include "core/base/message_gathering.h"
#include "core/base/study_progress.h"

namespace quillon {

// A long job of the desktop program, from the moment its question was answered to its result:
// ask, then work, then tell. Its progress dialog exists only once work is under way (a step a
// moment after the start) and is never above a question or a message: whatever the job says
// while it runs puts the progress away until its next step, so Enter on a message never reaches
// the progress's 取消. A message of a kind the job has already shown is gathered, and what was
// gathered shows in one list window when the job finishes. The program's prompter finds the job
// that runs (one at a time, on the user-interface thread).
class CLongWork final : public StudyProgress {
 public:
  CLongWork(QString title, QWidget* parent);
  // Finishes the job if that has not been done.
  ~CLongWork() override;
  CLongWork(const CLongWork&) = delete;
  CLongWork& operator=(const CLongWork&) = delete;

  bool step(int done, int count, const std::string& what) override;
  // The user cancelled (as the steps so far have seen).
  bool cancelled() const { return cancelled_; }
  // The job has ended: its progress goes, then the gathered messages show. Before a result of
  // its own (a summary box) the caller finishes the job; later calls do nothing.
  void finish();

  // The running job, if any.
  static CLongWork* Current();
  // For the prompter: whether a message is to be shown now (otherwise it is gathered); a
  // message shown now puts the progress away first.
  bool showNow(const std::string& text);
  // Before a question: the progress goes away.
  void putAway();

  // The progress dialog; none before the work is under way.
  QProgressDialog* progressDialog() const { return dialog_.get(); }
  const MessageGathering& messages() const { return messages_; }

  // How long a job runs before its progress shows.
  static constexpr int kShowAfterMs = 300;

 private:
  QString title_;
  QPointer<QWidget> parent_;
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer started_;
  MessageGathering messages_;
  CLongWork* previous_;
  bool cancelled_ = false;
  bool finished_ = false;
};

// The messages a job gathered, in one window: a count per kind above the list of them all
// (Ctrl+C copies it, the context menu saves it as CSV).
std::unique_ptr<QDialog> GatheredMessagesWindow(const MessageGathering& messages, QWidget* parent);
void ShowGatheredMessages(const MessageGathering& messages, QWidget* parent);

}  // namespace quillon
