#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>

namespace quillon {

// A study's text result shown inside the program: what it found first (a summary, when there is
// one), then the file it wrote, which stays where it is. The text copies whole or by selection
// and saves elsewhere; the system's viewer is one button away. It does not block the window
// behind it.
class CTextResultDlg final : public QDialog {
  Q_OBJECT
 public:
  CTextResultDlg(const QString& title, const QString& path, const QString& text,
                 const QString& summary, QWidget* parent = nullptr);

  // Shows a file of the program (GBK text) under the study's title (else the file's name);
  // false when it cannot be read.
  static bool ShowFile(QWidget* parent, const QString& path, const QString& summary = {},
                       const QString& title = {});

  QString text() const { return text_->toPlainText(); }
  const QString& path() const { return path_; }
  void copyAll() const;
  bool saveAs(const QString& target) const;

 private:
  QString path_;
  QPlainTextEdit* text_;
};

}  // namespace quillon
