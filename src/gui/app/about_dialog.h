#pragma once

#include <QDialog>

#include "core/base/prompter.h"

namespace quillon {

// "关于": the program's title and version, two links and a contact text.
class CAboutDlg final : public QDialog {
  Q_OBJECT
 public:
  CAboutDlg(Prompter& prompter, QWidget* parent = nullptr);
};

// "软件小说明": a short guide to the program.
class CNotesDlg final : public QDialog {
  Q_OBJECT
 public:
  explicit CNotesDlg(QWidget* parent = nullptr);
};

}  // namespace quillon
