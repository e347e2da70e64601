#include "gui/app/qt_prompter.h"
#include "gui/ui/text_result_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include "gui/app/flash_notice_dialog.h"
#include "gui/app/long_work.h"

namespace quillon {
namespace {

// Starts the opener on a local path; when it cannot start or says it failed, the failure is
// handed on. The process cleans itself up.
void StartOpener(const QString& opener, const QString& path, const std::function<void()>& failed) {
  auto* process = new QProcess(qApp);
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, failed](QProcess::ProcessError problem) {
                     if (problem == QProcess::FailedToStart) {
                       failed();
                       process->deleteLater();
                     }
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int exitCode, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || exitCode != 0) failed();
                     process->deleteLater();
                   });
  process->start(opener, {path});
}

}  // namespace

void RunOnGuiThread(const std::function<void()>& work) {
  if (QThread::currentThread() == qApp->thread()) {
    work();
  } else {
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
  }
}

void ShowMessageBox(QWidget* parent, bool failure, const QString& text) {
  QStringList lines = text.split(QRegularExpression("\r?\n"));
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QMessageBox box(failure ? QMessageBox::Critical : QMessageBox::Information, "Quillon", text,
                  QMessageBox::Ok, parent);
  box.setObjectName("message");
  if (lines.size() > kShownLines) {
    box.setText(lines.mid(0, kShownLines).join('\n') +
                QString("\n…\n共 %1 行, 全部见详情").arg(lines.size()));
    box.setDetailedText(text);
  }
  box.exec();
}

void AnnounceWrittenFile(QWidget* parent, const QString& path, const QString& opener) {
  QMessageBox box(QMessageBox::Information, "Quillon",
                  QString("已写入 %1\n没有能打开它的程序。").arg(path), QMessageBox::Ok, parent);
  box.setObjectName("writtenFile");
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPushButton* folder = box.addButton("打开所在文件夹", QMessageBox::ActionRole);
  QPushButton* copy = box.addButton("复制路径", QMessageBox::ActionRole);
  // It may come while a job works: the job's progress goes away for it.
  if (CLongWork* work = CLongWork::Current()) work->putAway();
  box.exec();
  if (box.clickedButton() == folder) {
    const QString where = QFileInfo(path).absolutePath();
    QPointer<QWidget> owner = parent;
    StartOpener(opener, where, [owner, where] {
      ShowMessageBox(owner, true, QString("无法打开文件夹 %1").arg(where));
    });
  } else if (box.clickedButton() == copy) {
    QApplication::clipboard()->setText(path);
  }
}

void QtPrompter::show(bool failure, const std::string& text) {
  RunOnGuiThread([&] {
    if (CLongWork* work = CLongWork::Current(); work != nullptr && !work->showNow(text)) return;
    ShowMessageBox(parent_, failure, QString::fromStdString(text));
  });
}

void QtPrompter::message(const std::string& text) { show(false, text); }

void QtPrompter::error(const std::string& text) { show(true, text); }

void QtPrompter::flash(const std::string& text) {
  RunOnGuiThread([&] { CFlashNoticeDlg::Show(parent_, QString::fromStdString(text)); });
}

bool QtPrompter::ask(const std::string& text, const std::string& caption, bool yesByDefault) {
  bool yes = false;
  RunOnGuiThread([&] {
    if (CLongWork* work = CLongWork::Current()) work->putAway();
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    // Where Yes keeps the user's work, Esc and the window's close keep it too.
    box.setEscapeButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    yes = box.exec() == QMessageBox::Yes;
  });
  return yes;
}

bool QtPrompter::confirm(const std::string& text, const std::string& caption) {
  return ask(text, caption, false);
}

bool QtPrompter::confirmKeep(const std::string& text, const std::string& caption) {
  return ask(text, caption, true);
}

void QtPrompter::open(const std::string& target) {
  RunOnGuiThread([&] {
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(target));
    if (!url.isLocalFile()) {
      if (!QDesktopServices::openUrl(url)) {
        ShowMessageBox(parent_, true, QString("无法打开 %1").arg(url.toString()));
      }
      return;
    }
    openLocal(url.toLocalFile(), {});
  });
}

void QtPrompter::showText(const std::string& path, const std::string& title) {
  RunOnGuiThread([&] { openLocal(QString::fromStdString(path), QString::fromStdString(title)); });
}

void QtPrompter::openLocal(const QString& path, const QString& title) {
  // A text report shows inside the program, where it can be read, copied and saved; the file
  // stays.
  if (path.endsWith(".txt", Qt::CaseInsensitive) &&
      CTextResultDlg::ShowFile(parent_, path, {}, title)) {
    return;
  }
  QPointer<QWidget> parent = parent_;
  const QString opener = opener_;
  StartOpener(opener, path, [parent, path, opener] { AnnounceWrittenFile(parent, path, opener); });
}

}  // namespace quillon
