#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <string>

#include "core/db/app_database.h"
#include "core/home/home_folder.h"
#include "core/import/import_file.h"

namespace quillon {

// "导入数据": the files to import, each with its kind (guessed from its name, chosen in the
// list), the encoding and whether bad rows are skipped; 导入 imports them all with progress and
// 取消, then shows every file's report.
class CImportDataDlg final : public QDialog {
  Q_OBJECT
 public:
  // After an import that wrote something, the owner refreshes its caches and answers a line
  // for the report.
  using AfterImport = std::function<std::string(const ImportBatch&)>;

  // Without a database only the kinds that write the data folder can be imported.
  CImportDataDlg(const HomeFolder& home, AppDatabase* database, AfterImport afterImport,
                 QWidget* parent = nullptr);

  void addFiles(const QStringList& paths);
  void runImport();
  QString reportText() const { return report_->toPlainText(); }
  QTableWidget& files() { return *files_; }
  QComboBox* kindOf(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void chooseFiles();
  void removeSelected();
  void updateButtons();

  const HomeFolder& home_;
  AppDatabase* database_;
  AfterImport afterImport_;
  QTableWidget* files_;
  QComboBox* encoding_;
  QCheckBox* skipBad_;
  QPlainTextEdit* report_;
  QPushButton* import_;
  QPushButton* remove_;
};

}  // namespace quillon
