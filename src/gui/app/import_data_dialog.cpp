#include "gui/app/import_data_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/app/long_work.h"

namespace quillon {
namespace {

constexpr int kFileColumn = 0;
constexpr int kKindColumn = 1;

}  // namespace

CImportDataDlg::CImportDataDlg(const HomeFolder& home, AppDatabase* database,
                               AfterImport afterImport, QWidget* parent)
    : QDialog(parent), home_(home), database_(database), afterImport_(std::move(afterImport)) {
  setObjectName("importData");
  setWindowTitle("导入数据");
  files_ = new QTableWidget(0, 2, this);
  files_->setObjectName("files");
  files_->setHorizontalHeaderLabels({"文件", "种类"});
  files_->horizontalHeader()->setSectionResizeMode(kFileColumn, QHeaderView::Stretch);
  files_->horizontalHeader()->setSectionResizeMode(kKindColumn, QHeaderView::ResizeToContents);
  files_->setSelectionBehavior(QAbstractItemView::SelectRows);
  files_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* add = new QPushButton("添加文件(&A)…", this);
  add->setObjectName("add");
  remove_ = new QPushButton("移除(&R)", this);
  remove_->setObjectName("remove");
  encoding_ = new QComboBox(this);
  encoding_->setObjectName("encoding");
  encoding_->addItem("自动识别", "");
  encoding_->addItem("UTF-8", "utf-8");
  encoding_->addItem("GBK", "gbk");
  skipBad_ = new QCheckBox("跳过有错的行, 只写入正确的行(&S)", this);
  skipBad_->setObjectName("skipBad");
  auto* choices = new QHBoxLayout;
  choices->addWidget(add);
  choices->addWidget(remove_);
  choices->addSpacing(16);
  choices->addWidget(new QLabel("编码:", this));
  choices->addWidget(encoding_);
  choices->addWidget(skipBad_);
  choices->addStretch(1);

  report_ = new QPlainTextEdit(this);
  report_->setObjectName("report");
  report_->setReadOnly(true);
  report_->setPlaceholderText(
      database_ != nullptr
          ? "添加要导入的文件, 确认每个文件的种类, 然后按 导入. 文件的格式见 docs/import.md."
          : "没有打开数据库: 只能导入行业平均和 FHS数据.");

  auto* buttons = new QDialogButtonBox(this);
  import_ = buttons->addButton("导入(&I)", QDialogButtonBox::AcceptRole);
  import_->setObjectName("import");
  buttons->addButton("关闭", QDialogButtonBox::RejectRole);
  connect(add, &QPushButton::clicked, this, &CImportDataDlg::chooseFiles);
  connect(remove_, &QPushButton::clicked, this, &CImportDataDlg::removeSelected);
  connect(import_, &QPushButton::clicked, this, &CImportDataDlg::runImport);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(files_, &QTableWidget::itemSelectionChanged, this, &CImportDataDlg::updateButtons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(files_, 2);
  layout->addLayout(choices);
  layout->addWidget(new QLabel("报告:", this));
  layout->addWidget(report_, 3);
  layout->addWidget(buttons);
  resize(760, 560);
  updateButtons();
}

QComboBox* CImportDataDlg::kindOf(int row) {
  // None for a row being removed: its box goes before the row does, and the selection's change
  // in between asks.
  return qobject_cast<QComboBox*>(files_->cellWidget(row, kKindColumn));
}

void CImportDataDlg::addFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const int row = files_->rowCount();
    files_->insertRow(row);
    auto* item = new QTableWidgetItem(path);
    item->setToolTip(path);
    files_->setItem(row, kFileColumn, item);
    auto* kinds = new QComboBox(files_);
    kinds->addItem("请选择…", "");
    for (const ImportFileKind& kind : ImportFileKinds()) {
      kinds->addItem(
          QString::fromUtf8(kind.title.data(), static_cast<qsizetype>(kind.title.size())),
          QString::fromUtf8(kind.name.data(), static_cast<qsizetype>(kind.name.size())));
      kinds->setItemData(
          kinds->count() - 1,
          QString::fromUtf8(kind.help.data(), static_cast<qsizetype>(kind.help.size())),
          Qt::ToolTipRole);
    }
    if (const ImportFileKind* guessed = KindOfFileName(path.toStdString())) {
      kinds->setCurrentIndex(kinds->findData(QString::fromUtf8(guessed->name.data())));
    }
    connect(kinds, &QComboBox::currentIndexChanged, this, &CImportDataDlg::updateButtons);
    files_->setCellWidget(row, kKindColumn, kinds);
  }
  updateButtons();
}

void CImportDataDlg::chooseFiles() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, "选择要导入的文件", QString::fromStdString(home_.path().string()),
      "CSV 文件 (*.csv *.txt *.tsv);;所有文件 (*)");
  addFiles(paths);
}

void CImportDataDlg::removeSelected() {
  const QModelIndexList rows = files_->selectionModel()->selectedRows();
  std::vector<int> indexes;
  for (const QModelIndex& index : rows) indexes.push_back(index.row());
  std::sort(indexes.rbegin(), indexes.rend());
  {
    // The buttons follow once, when every chosen row has gone.
    const QSignalBlocker quiet(files_);
    for (const int row : indexes) files_->removeRow(row);
  }
  updateButtons();
}

void CImportDataDlg::updateButtons() {
  bool ready = files_->rowCount() > 0;
  for (int row = 0; row < files_->rowCount(); ++row) {
    const QComboBox* kinds = kindOf(row);
    ready = ready && kinds != nullptr && !kinds->currentData().toString().isEmpty();
  }
  import_->setEnabled(ready);
  remove_->setEnabled(!files_->selectionModel()->selectedRows().isEmpty());
}

void CImportDataDlg::runImport() {
  std::vector<ImportJob> jobs;
  for (int row = 0; row < files_->rowCount(); ++row) {
    const QComboBox* kinds = kindOf(row);
    const ImportFileKind* kind =
        kinds ? FindImportFileKind(kinds->currentData().toString().toStdString()) : nullptr;
    if (kind == nullptr) return;  // 导入 is not offered then
    jobs.push_back({files_->item(row, kFileColumn)->text().toStdString(), kind});
  }
  ImportOptions options;
  ParseTextEncoding(encoding_->currentData().toString().toStdString(), options.encoding);
  options.skipBad = skipBad_->isChecked();
  ImportBatch batch;
  {
    CLongWork work("导入数据", this);
    batch = ImportFiles(jobs, options, home_, database_, work);
    work.finish();
  }
  std::string text = batch.text();
  if (batch.databaseWritten || batch.industriesWritten) text += "\n" + afterImport_(batch) + "\n";
  report_->setPlainText(QString::fromStdString(text));
}

void CImportDataDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && files_->hasFocus()) {
    removeSelected();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quillon
