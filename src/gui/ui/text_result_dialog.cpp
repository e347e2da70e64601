#include "gui/ui/text_result_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/file_io.h"
#include "core/base/gbk.h"

namespace quillon {

CTextResultDlg::CTextResultDlg(const QString& title, const QString& path, const QString& text,
                               const QString& summary, QWidget* parent)
    : QDialog(parent), path_(path) {
  setObjectName("textResult");
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  if (!summary.isEmpty()) {
    auto* lead = new QLabel(summary, this);
    lead->setObjectName("summary");
    lead->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lead);
  }
  auto* where = new QLabel(QString("文件: %1").arg(path), this);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(where);
  text_ = new QPlainTextEdit(text, this);
  text_->setObjectName("text");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(text_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* copy = buttons->addButton("复制全部(&C)", QDialogButtonBox::ActionRole);
  copy->setObjectName("copy");
  QPushButton* save = buttons->addButton("另存为(&S)…", QDialogButtonBox::ActionRole);
  save->setObjectName("saveAs");
  QPushButton* viewer = buttons->addButton("用系统程序打开(&O)", QDialogButtonBox::ActionRole);
  connect(copy, &QPushButton::clicked, this, &CTextResultDlg::copyAll);
  connect(save, &QPushButton::clicked, this, [this] {
    const QString target =
        QFileDialog::getSaveFileName(this, "另存为", QFileInfo(path_).fileName());
    if (!target.isEmpty() && !saveAs(target)) {
      QMessageBox::critical(this, "Quillon", "无法写入 " + target);
    }
  });
  connect(viewer, &QPushButton::clicked, this, [this] {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path_))) {
      QMessageBox::information(this, "Quillon", "没有能打开它的程序: " + path_);
    }
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  resize(820, 560);
}

bool CTextResultDlg::ShowFile(QWidget* parent, const QString& path, const QString& summary,
                              const QString& title) {
  const auto bytes = ReadWholeFile(path.toStdString());
  if (!bytes) return false;
  const QString name = QFileInfo(path).fileName();
  // Over the dialog in front, if one is open: a window behind a modal dialog could not be used.
  QWidget* front = QApplication::activeModalWidget();
  auto* dialog = new CTextResultDlg(title.isEmpty() ? name : title + " - " + name, path,
                                    QString::fromStdString(FromGbk(*bytes)), summary,
                                    front != nullptr ? front : parent);
  dialog->show();
  dialog->raise();
  return true;
}

void CTextResultDlg::copyAll() const { QApplication::clipboard()->setText(text_->toPlainText()); }

bool CTextResultDlg::saveAs(const QString& target) const {
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(path_).absoluteFilePath()) return true;
  // The bytes as written: the file keeps the program's encoding. A copy that fails leaves
  // whatever the target held.
  const auto bytes = ReadWholeFile(path_.toStdString());
  std::error_code error;
  return bytes && WriteFileAtomically(target.toStdString(), *bytes, error);
}

}  // namespace quillon
