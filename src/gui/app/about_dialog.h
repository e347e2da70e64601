#pragma once

#include <QDialog>

#include "core/base/prompter.h"

namespace quillon {

// "关于": the program's title and version, two links and a contact text.
class CAboutDlg final : public QDialog {
  Q_OBJECT
 public:
  // The links are the site's support address and home page; none is shown while unset.
  CAboutDlg(Prompter& prompter, const std::string& supportMail, const std::string& homePage,
            QWidget* parent = nullptr);
};

// "软件小说明": a short guide to the program.
class CNotesDlg final : public QDialog {
  Q_OBJECT
 public:
  explicit CNotesDlg(QWidget* parent = nullptr);
};

}  // namespace quillon
