#include "gui/app/first_start.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <chrono>
#include <future>

namespace quillon {
namespace {

bool IsEmptyFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) return true;
  return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error);
}

}  // namespace

void OfferDemoHome(const std::filesystem::path& home, QWidget* parent, const DemoOptions& demo) {
  if (!IsEmptyFolder(home)) return;
  const QString folder = QString::fromStdString(home.string());
  const auto answer = QMessageBox::question(
      parent, "Quillon",
      QString("主目录 %1 还是空的。\n要在这里创建演示数据吗? (虚构的公司和股价, 不是真实数据)")
          .arg(folder),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer != QMessageBox::Yes) return;

  QProgressDialog progress("正在创建演示数据…", QString(), 0, 0, parent);
  progress.setWindowTitle("Quillon");
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.show();
  auto made =
      std::async(std::launch::async, [home, demo] { CreateDemoHomeWithCaches(home, demo); });
  while (made.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
    QApplication::processEvents(QEventLoop::AllEvents, 30);
  }
  progress.close();
  try {
    made.get();
  } catch (const std::exception& error) {
    QMessageBox::warning(
        parent, "Quillon",
        QString("演示数据没有创建完: %1").arg(QString::fromStdString(error.what())));
  }
}

}  // namespace quillon
