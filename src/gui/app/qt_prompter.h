#pragma once

#include <QPointer>
#include <QWidget>

#include "core/base/prompter.h"

namespace quillon {

// The desktop's prompter: message boxes, the flash notice, Yes/No questions and the system's
// viewer. Safe to call from any thread: the work is done on the user-interface thread.
class QtPrompter final : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  void message(const std::string& text) override;
  void error(const std::string& text) override;
  void flash(const std::string& text) override;
  bool confirm(const std::string& text, const std::string& caption) override;
  void open(const std::string& target) override;

 private:
  QPointer<QWidget> parent_;
};

// Runs a function on the user-interface thread and waits for it.
void RunOnGuiThread(const std::function<void()>& work);

}  // namespace quillon
