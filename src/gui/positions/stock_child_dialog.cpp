#include "gui/positions/stock_child_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/base/calendar.h"
#include "gui/ui/calendar_days.h"
#include "gui/ui/panel_keys.h"

namespace quillon {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Sets a field only when its text differs, so the user's cursor and undo stay as they are.
void Show(QLineEdit* field, const std::string& text) {
  const QString shown = Text(text);
  if (field->text() != shown) field->setText(shown);
}

QLineEdit* Field(const QString& objectName, bool readOnly, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setReadOnly(readOnly);
  return field;
}

}  // namespace

CStockChildDlg::CStockChildDlg(AppDatabase& database, const Table& stockTable,
                               TerminalFolders folders, Prompter& prompter, ReportSortState& sort,
                               QWidget* parent)
    : QWidget(parent),
      stockTable_(stockTable),
      positions_(database, stockTable, std::move(folders), prompter, LocalToday()) {
  setObjectName("dialog366");
  auto* left = new QVBoxLayout;
  left->addWidget(makeForm());
  auto* deleteParent = new QPushButton("删除", this);
  deleteParent->setObjectName("deleteParent");
  deleteParent->setToolTip("删除所选公司的全部参股记录");
  connect(deleteParent, &QPushButton::clicked, this, &CStockChildDlg::deleteParent);
  left->addWidget(deleteParent, 0, Qt::AlignLeft);
  parents_ = new CTextListBox("代码", "parents", this);
  connect(parents_, &QListWidget::itemSelectionChanged, this, &CStockChildDlg::chooseParent);
  left->addWidget(parents_, 1);

  auto* totals = new QHBoxLayout;
  auto* deleteStake = new QPushButton("删除", this);
  deleteStake->setObjectName("deleteStake");
  deleteStake->setToolTip("删除所选的参股记录");
  connect(deleteStake, &QPushButton::clicked, this, &CStockChildDlg::deleteStake);
  totals->addWidget(deleteStake);
  cost_ = new QLabel(this);
  profit_ = new QLabel(this);
  ratio_ = new QLabel(this);
  for (QLabel* label : {cost_, profit_, ratio_}) {
    totals->addSpacing(24);
    totals->addWidget(label);
  }
  totals->addStretch(1);
  stakes_ = new CReportListView(positions_.list(), sort, "601", this);
  connect(stakes_, &QTableView::clicked, this, &CStockChildDlg::clickStake);
  auto* right = new QVBoxLayout;
  right->addLayout(totals);
  right->addWidget(stakes_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);
  showForm();
  showStakes();
  fillParents();
}

CStockChildDlg::~CStockChildDlg() { delete stakes_; }

QWidget* CStockChildDlg::makeForm() {
  auto* form = new QWidget(this);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto row = [](QGridLayout* grid, const char* caption, QWidget* field) {
    const int at = grid->rowCount();
    grid->addWidget(new QLabel(caption, field->parentWidget()), at, 0);
    grid->addWidget(field, at, 1);
  };

  auto* company = new QGroupBox("公司详情", form);
  auto* companyGrid = new QGridLayout(company);
  parentCode_ = new CCodeComboBox(CCodeComboBox::StockCodes(stockTable_), "parentCode", company);
  parentName_ = Field("parentName", true, company);
  parentPrice_ = Field("parentPrice", true, company);
  parentValue_ = Field("parentValue", true, company);
  row(companyGrid, "代码", parentCode_);
  row(companyGrid, "名称", parentName_);
  row(companyGrid, "股价", parentPrice_);
  row(companyGrid, "市值", parentValue_);
  connect(parentCode_, &CCodeComboBox::codeChanged, this, [this](const QString& code) {
    positions_.form().parentCode = code.toStdString();
    positions_.lookUpParent(code.toStdString());
    showForm();
  });
  layout->addWidget(company);

  auto* stake = new QGroupBox("参股/对外投资", form);
  auto* stakeGrid = new QGridLayout(stake);
  childCode_ = new CCodeComboBox(CCodeComboBox::StockCodes(stockTable_), "childCode", stake);
  childName_ = Field("childName", true, stake);
  shares_ = Field("shares", false, stake);
  amount_ = Field("amount", false, stake);
  dayPrice_ = Field("dayPrice", false, stake);
  perSharePrice_ = Field("perSharePrice", false, stake);
  date_ = new QDateEdit(stake);
  date_->setObjectName("date");
  date_->setDisplayFormat("yyyy-MM-dd");
  date_->setCalendarPopup(true);
  period_ = new QComboBox(stake);
  period_->setObjectName("period");
  for (const char* period : kStakePeriods) period_->addItem(period);
  expiry_ = Field("expiry", false, stake);
  row(stakeGrid, "代码", childCode_);
  row(stakeGrid, "名称", childName_);
  row(stakeGrid, "股份数量", shares_);
  row(stakeGrid, "出资额", amount_);
  row(stakeGrid, "日期", date_);
  row(stakeGrid, "当日股价", dayPrice_);
  row(stakeGrid, "每股股价", perSharePrice_);
  row(stakeGrid, "期限", period_);
  row(stakeGrid, "到期日期", expiry_);
  shares_->setToolTip("持有的股份数量 (股)");
  amount_->setToolTip("出资额 (元)");
  dayPrice_->setToolTip("投资日期当天的收盘价, 取自日线文件");
  connect(childCode_, &CCodeComboBox::codeChanged, this, [this](const QString& code) {
    positions_.form().childCode = code.toStdString();
    positions_.lookUpChild(code.toStdString());
    showForm();
  });
  for (QLineEdit* amounts : {shares_, amount_}) {
    connect(amounts, &QLineEdit::textEdited, this, [this] {
      positions_.form().shares = shares_->text().toStdString();
      positions_.form().amount = amount_->text().toStdString();
      positions_.amountsChanged();
      showForm();
    });
  }
  // Typed by hand (a child without a day file, another lock-up end): kept in the form at once.
  const auto typed = [this](QLineEdit* field, std::string StakeForm::*member) {
    connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) {
      positions_.form().*member = text.toStdString();
    });
  };
  typed(dayPrice_, &StakeForm::dayPrice);
  typed(perSharePrice_, &StakeForm::perSharePrice);
  typed(expiry_, &StakeForm::expiry);
  connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    positions_.setDate(DayOf(date));
    showForm();
  });
  connect(period_, &QComboBox::currentIndexChanged, this, [this](int period) {
    positions_.choosePeriod(period);
    showForm();
  });
  auto* add = new QPushButton("添加", stake);
  add->setObjectName("add");
  connect(add, &QPushButton::clicked, this, &CStockChildDlg::add);
  stakeGrid->addWidget(add, stakeGrid->rowCount(), 1, Qt::AlignRight);
  layout->addWidget(stake);
  form->setMaximumWidth(320);
  return form;
}

void CStockChildDlg::showForm() {
  const StakeForm& form = positions_.form();
  const QSignalBlocker quietDate(date_);
  const QSignalBlocker quietPeriod(period_);
  parentCode_->setCode(Text(form.parentCode));
  Show(parentName_, form.parentName);
  Show(parentPrice_, form.parentPrice);
  Show(parentValue_, form.parentValue);
  childCode_->setCode(Text(form.childCode));
  Show(childName_, form.childName);
  Show(shares_, form.shares);
  Show(amount_, form.amount);
  Show(dayPrice_, form.dayPrice);
  Show(perSharePrice_, form.perSharePrice);
  date_->setDate(DateOf(form.date));
  period_->setCurrentIndex(form.period);
  Show(expiry_, form.expiry);
}

void CStockChildDlg::showStakes() {
  stakes_->rowsChanged();
  cost_->setText(Text(positions_.totals().costText()));
  profit_->setText(Text(positions_.totals().profitText()));
  ratio_->setText(Text(positions_.totals().ratioText()));
}

void CStockChildDlg::fillParents() {
  const QSignalBlocker quiet(parents_);
  parents_->setEntries(positions_.parents().value_or(std::vector<std::string>()));
}

void CStockChildDlg::add() {
  // The fields the user may have typed over.
  StakeForm& form = positions_.form();
  form.parentCode = parentCode_->currentText().toStdString();
  form.childCode = childCode_->currentText().toStdString();
  form.shares = shares_->text().toStdString();
  form.amount = amount_->text().toStdString();
  form.dayPrice = dayPrice_->text().toStdString();
  form.perSharePrice = perSharePrice_->text().toStdString();
  form.expiry = expiry_->text().toStdString();
  if (positions_.add()) fillParents();
}

void CStockChildDlg::chooseParent() {
  const auto selected = parents_->selectedIndex();
  if (!selected) return;
  positions_.chooseParent(parents_->item(static_cast<int>(*selected))->text().toStdString());
  showForm();
  showStakes();
}

void CStockChildDlg::deleteParent() {
  const auto selected = parents_->selectedIndex();
  if (!selected) return;
  if (positions_.deleteParent(parents_->item(static_cast<int>(*selected))->text().toStdString())) {
    fillParents();
  }
}

void CStockChildDlg::deleteStake() {
  const auto selected = stakes_->selectedRowIndexes();
  if (selected.empty()) return;
  if (positions_.deleteStake(selected.front())) showStakes();
}

void CStockChildDlg::clickStake(const QModelIndex& index) {
  if (!index.isValid()) return;
  positions_.clickStake(static_cast<std::size_t>(index.row()));
  showForm();
}

void CStockChildDlg::keyPressEvent(QKeyEvent* event) {
  if (IsPanelCloseKey(*event)) {
    event->accept();
  } else {
    QWidget::keyPressEvent(event);
  }
}

}  // namespace quillon
