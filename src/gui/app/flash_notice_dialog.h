#pragma once

#include <QDialog>

namespace quillon {

// A short notice ("保存成功!") in a small popup that closes itself after about 400 ms; the
// program goes on meanwhile.
class CFlashNoticeDlg final : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kShownMs = 400;
  static CFlashNoticeDlg* Show(QWidget* owner, const QString& text);

 private:
  CFlashNoticeDlg(QWidget* owner, const QString& text);
};

}  // namespace quillon
