/*
 * A panel that keeps pairs of stocks and replays, day by day, switching a sum between the two
 * stocks of a clicked pair. Every action goes through log_, which holds the rows of both lists.
 * When log_ reports a change, the matching view is told with rowsChanged. Actions run inside
 * run(), so a DatabaseError appears as a message instead of escaping the slot. A replay first
 * brings store_ up to date from the database, so it works on the prices the database holds at that
 * moment.
 */
#include "gui/positions/stock_wave_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/database_error.h"
#include "gui/ui/calendar_days.h"
#include "gui/ui/panel_keys.h"

namespace quillon {

// log_ is handed store_, and the header declares store_ before log_, so store_ is already built
// when log_ is constructed.
CStockWaveDlg::CStockWaveDlg(AppDatabase& database, const HomeFolder& home, const Table& stockTable,
                             Prompter& prompter, ReportSortState& sort, QWidget* parent)
    : QWidget(parent),
      prompter_(prompter),
      database_(database),
      store_(home.dataFile(kPriceStoreFileName), home.terminal()),
      log_(database, store_, stockTable, prompter) {
  setObjectName("dialog397");
  auto* company = new QGroupBox("公司详情", this);
  auto* companyRow = new QHBoxLayout(company);
  // Builds one code picker together with its read-only name field. A code that log_ cannot name
  // leaves the name field showing what it held before.
  const auto codeBox = [&](const char* objectName, QLineEdit*& name) {
    auto* box = new CCodeComboBox(CCodeComboBox::StockCodes(stockTable), objectName, company);
    name = new QLineEdit(company);
    name->setObjectName(QString(objectName) + "Name");
    name->setReadOnly(true);
    connect(box, &CCodeComboBox::codeChanged, this, [this, name](const QString& code) {
      const auto found = log_.nameOf(code.toStdString());
      if (found) name->setText(QString::fromStdString(*found));
    });
    companyRow->addWidget(new QLabel("代码", company));
    companyRow->addWidget(box);
    companyRow->addWidget(name);
    return box;
  };
  code_ = codeBox("code", name_);
  companyRow->addSpacing(16);
  // The second stock of a pair gets the same picker, with object names derived from "code2".
  code2_ = codeBox("code2", name2_);
  auto* add = new QPushButton("添加", company);
  add->setObjectName("add");
  connect(add, &QPushButton::clicked, this, &CStockWaveDlg::add);
  companyRow->addWidget(add);
  companyRow->addStretch(1);

  auto* actions = new QHBoxLayout;
  actions->addWidget(new QLabel("日期:", this));
  date_ = new QDateEdit(QDate::currentDate(), this);
  date_->setObjectName("date");
  date_->setDisplayFormat("yyyy-MM-dd");
  date_->setCalendarPopup(true);
  date_->setToolTip("回放从这一天之后开始");
  date_->setMinimumWidth(date_->sizeHint().width() + 24);
  actions->addWidget(date_);
  // Each action button is wired straight to a member slot. Captions, object names and tips come
  // from the calls below.
  const auto button = [&](const char* caption, const char* objectName, const char* tip,
                          void (CStockWaveDlg::*action)()) {
    auto* push = new QPushButton(caption, this);
    push->setObjectName(objectName);
    push->setToolTip(tip);
    connect(push, &QPushButton::clicked, this, action);
    actions->addWidget(push);
  };
  button("修改", "modify", "把所选配对的开始日期改为左边的日期", &CStockWaveDlg::modifyDate);
  button("删除", "delete", "删除所选的配对", &CStockWaveDlg::remove);
  button("刷新", "refresh", "重新读取配对列表", &CStockWaveDlg::refresh);
  actions->addStretch(1);

  // Both views show rows owned by log_ and share the caller's sort state. Only the pair list
  // reacts to clicks.
  pairs_ = new CReportListView(log_.pairList(), sort, "601", this);
  pairs_->setToolTip("单击一个配对, 在下面的列表中回放");
  connect(pairs_, &QTableView::clicked, this, &CStockWaveDlg::replayPair);
  replay_ = new CReportListView(log_.replayList(), sort, "701", this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(company);
  layout->addLayout(actions);
  layout->addWidget(pairs_, 1);
  layout->addWidget(replay_, 3);
  // Fills the pair list once at construction, so the panel never opens empty.
  refresh();
}

// The views are Qt children as well. Deleting them here removes them from the parent, so the base
// destructor does not delete them a second time.
CStockWaveDlg::~CStockWaveDlg() {
  delete replay_;
  delete pairs_;
}

// Only DatabaseError is caught; any other exception passes through to the caller.
void CStockWaveDlg::run(const std::function<void()>& action) {
  try {
    action();
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
  }
}

// Only the first selected row is used. pairAt may still answer with nothing.
std::optional<WavePair> CStockWaveDlg::selectedPair() const {
  const auto rows = pairs_->selectedRowIndexes();
  if (rows.empty()) return std::nullopt;
  return log_.pairAt(rows.front());
}

void CStockWaveDlg::refresh() {
  log_.refresh();
  pairs_->rowsChanged();
}

void CStockWaveDlg::add() {
  run([this] {
    // The view is refreshed only when log_ says the add took effect.
    if (log_.add(code_->currentText().toStdString(), code2_->currentText().toStdString())) {
      pairs_->rowsChanged();
    }
  });
}

// With no pair selected nothing happens. run() calls the lambda at once, so capturing by reference
// is sound here.
void CStockWaveDlg::modifyDate() {
  const auto pair = selectedPair();
  if (!pair) return;
  run([&] {
    if (log_.modifyDate(pair->key, DayOf(date_->date()))) pairs_->rowsChanged();
  });
}

void CStockWaveDlg::remove() {
  const auto pair = selectedPair();
  if (!pair) return;
  run([&] {
    if (log_.remove(pair->key)) pairs_->rowsChanged();
  });
}

// An invalid index, or a row log_ has no pair for, does nothing.
void CStockWaveDlg::replayPair(const QModelIndex& index) {
  if (!index.isValid()) return;
  const auto pair = log_.pairAt(static_cast<std::size_t>(index.row()));
  if (!pair) return;
  run([&] {
    // The pair's days as the database holds them now.
    SilentProgress quiet;
    const PriceStore::UpdateOutcome outcome = store_.update(&database_, quiet);
    // A read failure is reported, but the replay still runs on whatever store_ now holds.
    if (!outcome.database.empty()) prompter_.error("读不出 stockdata: " + outcome.database);
    if (log_.replay(*pair)) replay_->rowsChanged();
  });
}

void CStockWaveDlg::keyPressEvent(QKeyEvent* event) {
  // A close key is accepted, so it never reaches the parent window.
  if (IsPanelCloseKey(*event)) {
    event->accept();
  } else {
    QWidget::keyPressEvent(event);
  }
}

}  // namespace quillon
