#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/base/prompter.h"

namespace quillon {

// The desktop's prompter: message boxes, the flash notice, Yes/No questions and the system's
// viewer. Safe to call from any thread: the work is done on the user-interface thread. While a
// long job runs (CLongWork) its progress goes away for every box, and the messages it repeats
// are gathered to be shown at its end. A message of many lines shows its first lines and a
// count, with the whole text as the box's details. A local file the system viewer cannot open
// is announced with its path.
class QtPrompter final : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  // The program that opens local files; tests give one that fails.
  void setFileOpener(const QString& program) { opener_ = program; }

  void message(const std::string& text) override;
  void error(const std::string& text) override;
  void flash(const std::string& text) override;
  bool confirm(const std::string& text, const std::string& caption) override;
  bool confirmKeep(const std::string& text, const std::string& caption) override;
  void open(const std::string& target) override;
  void showText(const std::string& path, const std::string& title) override;

 private:
  void openLocal(const QString& path, const QString& title);
  void show(bool failure, const std::string& text);
  bool ask(const std::string& text, const std::string& caption, bool yesByDefault);

  QPointer<QWidget> parent_;
  QString opener_ = "xdg-open";
};

// Runs a function on the user-interface thread and waits for it.
void RunOnGuiThread(const std::function<void()>& work);

// A message box for a text that may be long: at most kShownLines lines in the box, then "共 N 行",
// the whole text in the details.
void ShowMessageBox(QWidget* parent, bool failure, const QString& text);
inline constexpr int kShownLines = 12;

// "已写入" and the path of a file nothing could open, with buttons that open its folder (where
// the system can) and copy the path.
void AnnounceWrittenFile(QWidget* parent, const QString& path, const QString& opener);

}  // namespace quillon
