#include "gui/screening/screen_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/data/cache_files.h"
#include "core/fundamentals/fhs_select.h"
#include "core/fundamentals/stock_detail.h"
#include "core/screening/field_export.h"
#include "core/studies/breakout_study.h"
#include "core/studies/macd_studies.h"
#include "gui/app/kestrel_view.h"
#include "gui/app/study_progress_dialog.h"
#include "gui/fundamentals/block_money_dialog.h"
#include "gui/fundamentals/fhs_select_dialog.h"
#include "gui/fundamentals/fund_hold_dialog.h"
#include "gui/fundamentals/turnover_chart_dialog.h"
#include "gui/login/apply_account_dialog.h"
#include "gui/studies/rank_select_dialog.h"
#include "gui/studies/trend_track_dialog.h"
#include "gui/studies/week52_top_dialog.h"

namespace quillon {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString ThresholdText(float value) { return QString::number(static_cast<double>(value), 'g', 4); }

}  // namespace

CScreenDlg::CScreenDlg(AppState& state, Prompter& prompter, ReportSortState& sort,
                       LoginSession* session, AppDatabase* database, QWidget* parent)
    : QWidget(parent),
      state_(state),
      prompter_(prompter),
      session_(session),
      database_(database),
      panel_(state, prompter) {
  setObjectName("dialog91");
  stack_ = new QStackedWidget(this);
  const std::pair<Universe, std::pair<int, const char*>> lists[] = {
      {Universe::Stock, {1325, "101"}},
      {Universe::Industry, {1326, "105"}},
      {Universe::IndustryBoard, {1456, "102"}},
      {Universe::Own, {1327, "103"}}};
  const std::map<Universe, ReportList*> sources = {
      {Universe::Stock, &panel_.stockList()},
      {Universe::Industry, &panel_.industryList()},
      {Universe::IndustryBoard, &panel_.industryBoardList()},
      {Universe::Own, &panel_.ownList()}};
  for (const auto& [universe, idAndEntry] : lists) {
    auto* view = new CReportListView(*sources.at(universe), sort, idAndEntry.second, stack_);
    view->setObjectName(QString("id%1").arg(idAndEntry.first));
    stack_->addWidget(view);
    lists_[universe] = view;
    const Universe which = universe;
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, which] { selectionChanged(which); });
    connect(view, &QTableView::doubleClicked, this, [this, which](const QModelIndex& index) {
      selectionChanged(which);
      if (which == Universe::Stock) {
        panel_.doubleClickStockList(static_cast<std::size_t>(index.column()));
      } else if (which == Universe::Industry || which == Universe::IndustryBoard) {
        panel_.doubleClickIndustryList();
      } else {
        panel_.doubleClickOwnList();
      }
      showUniverse(panel_.universe());
      refreshLists();
      if (which == Universe::Stock && !panel_.selection(Universe::Stock).empty()) {
        lists_[Universe::Stock]->selectRow(panel_.selection(Universe::Stock).front());
      }
    });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(makeBanks());
  layout->addWidget(makeControls());
  layout->addWidget(stack_, 1);
  setResearchToolsShown(false);
  showUniverse(Universe::Stock);
}

CScreenDlg::~CScreenDlg() {
  delete diary_;
  delete detail_;
  for (auto& [universe, view] : lists_) delete view;
}

QWidget* CScreenDlg::makeBanks() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);
  for (int bank = 0; bank < kBankCount; ++bank) {
    const BankSpec& bankSpec = kBanks[static_cast<std::size_t>(bank)];
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    const bool hidden = bankSpec.test == BankTest::NotEvaluated;
    for (int selection = 0; selection < 6; ++selection) {
      const QString caption =
          selection == 0 ? Text(bankSpec.caption)
                         : ThresholdText(bankSpec.thresholds[static_cast<std::size_t>(selection)]);
      auto* radio = new QRadioButton(caption, box);
      radio->setObjectName(
          QString("id%1").arg(bankSpec.radioIds[static_cast<std::size_t>(selection)]));
      radio->setFocusPolicy(Qt::StrongFocus);
      group->addButton(radio, selection);
      // Seventeen banks in two blocks side by side; the three untested banks stay hidden.
      const int row = bank % 9;
      const int column = (bank / 9) * 7 + selection;
      if (hidden) {
        radio->hide();
      } else {
        grid->addWidget(radio, row, column);
      }
    }
    connect(group, &QButtonGroup::idClicked, this,
            [this, bank](int selection) { bankClicked(bank, selection); });
    banks_[static_cast<std::size_t>(bank)] = group;
  }
  for (std::size_t check = 0; check < kCheckCount; ++check) {
    auto* box2 = new QCheckBox(Text(kChecks[check].caption), box);
    box2->setObjectName(QString("id%1").arg(kChecks[check].id));
    connect(box2, &QCheckBox::clicked, this, [this, check](bool on) {
      panel_.setCheck(check, on);
      applyCriteria();
    });
    grid->addWidget(box2, 9 + static_cast<int>(check) / 4, (static_cast<int>(check) % 4) * 3, 1, 3);
    checks_[check] = box2;
    researchTools_.push_back(box2);
  }
  return box;
}

QWidget* CScreenDlg::makeControls() {
  auto* box = new QWidget(this);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, 0, 0, 0);
  // Two rows, so that every control keeps its size down to a 1,024-pixel window: the list's
  // universe, search and screening first, then what is done with the rows.
  auto* line = new QHBoxLayout;
  auto* actions = new QHBoxLayout;
  rows->addLayout(line);
  rows->addLayout(actions);
  const std::pair<Universe, std::pair<int, const char*>> universes[] = {
      {Universe::Stock, {1083, "股票"}},
      {Universe::Industry, {1135, "行业"}},
      {Universe::IndustryBoard, {1089, "行业板块"}},
      {Universe::Own, {1090, "自选股"}},
      {Universe::Warrant, {1098, "权证"}}};
  auto* universeGroup = new QButtonGroup(box);
  for (const auto& [universe, idAndCaption] : universes) {
    auto* radio = new QRadioButton(Text(idAndCaption.second), box);
    radio->setObjectName(QString("id%1").arg(idAndCaption.first));
    universeGroup->addButton(radio, static_cast<int>(universe));
    universes_[universe] = radio;
    line->addWidget(radio);
    // 行业板块 has no rows and 权证 repeats 自选股: only 行业 is offered, as a research tool.
    if (universe == Universe::IndustryBoard || universe == Universe::Warrant) radio->hide();
    if (universe == Universe::Industry) researchTools_.push_back(radio);
  }
  universes_[Universe::Stock]->setChecked(true);
  connect(universeGroup, &QButtonGroup::idClicked, this, [this](int universe) {
    panel_.changeUniverse(static_cast<Universe>(universe));
    showUniverse(static_cast<Universe>(universe));
    refreshLists();
  });

  search_ = new QLineEdit(box);
  search_->setObjectName("id1013");
  search_->setPlaceholderText("代码或名称");
  search_->setMinimumWidth(120);
  search_->setMaximumWidth(200);
  auto* query = new QPushButton("查询", box);
  query->setObjectName("id1014");
  query->setToolTip("列出全部股票 (回车键同此)");
  connect(query, &QPushButton::clicked, this, &CScreenDlg::runQuery);
  auto* reset = new QPushButton("重置条件", box);
  reset->setObjectName("id1019");
  connect(reset, &QPushButton::clicked, this, [this] {
    panel_.resetCriteria();
    updateRadios();
  });
  cut_ = new QComboBox(box);
  cut_->setObjectName("id1042");
  for (const std::string& item : ScreeningPanel::CutItems())
    cut_->addItem(QString::fromStdString(item));
  connect(cut_, &QComboBox::activated, this, [this](int item) {
    panel_.cutToItem(static_cast<std::size_t>(item));
    refreshLists();
  });
  auto* cutLabel = new QLabel("过滤前", box);
  cutLabel->setBuddy(cut_);
  count_ = new QLabel("数量:0", box);
  count_->setObjectName("id1082");
  // Room for any count, so that nothing beside it moves when the number grows.
  count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance("数量:000000") + 4);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{search_, query, reset, cutLabel, cut_, count_}) {
    line->addWidget(widget);
  }
  line->addStretch(1);

  addOwn_ = new QPushButton("加入自选股", box);
  addOwn_->setObjectName("id1546");
  addOwn_->setEnabled(false);
  connect(addOwn_, &QPushButton::clicked, this, &CScreenDlg::addToOwnStocks);
  delete_ = new QPushButton("删除", box);
  delete_->setObjectName("id1015");
  delete_->setEnabled(false);
  connect(delete_, &QPushButton::clicked, this, &CScreenDlg::deleteRows);
  auto* load = new QPushButton("从文件读取", box);
  load->setObjectName("id1017");
  connect(load, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, "从文件读取", QString::fromStdString(state_.home.path().string()),
        "Project files(*.pro)");
    if (!path.isEmpty()) loadProjectFrom(path);
  });
  auto* save = new QPushButton("保存为文件", box);
  save->setObjectName("id1018");
  connect(save, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, "保存为文件", QString::fromStdString((state_.home.path() / "pro1").string()),
        "Project files(*.pro)");
    if (!path.isEmpty()) saveProjectTo(path);
  });
  auto* password = new QPushButton("修改密码", box);
  password->setObjectName("id1548");
  password->setEnabled(state_.login.online == 1 && session_ != nullptr && database_ != nullptr);
  connect(password, &QPushButton::clicked, this,
          [this] { CApplyAccountDlg::Run(*session_, AccountMode::EditProfile, this); });
  // The hidden "autoshow" button of the original panel.
  auto* autoShow = new QPushButton("autoshow", box);
  autoShow->setObjectName("id1022");
  autoShow->setCheckable(true);
  autoShow->hide();
  connect(autoShow, &QPushButton::toggled, this, &CScreenDlg::setAutoShow);
  autoShow_.setInterval(30000);
  connect(&autoShow_, &QTimer::timeout, this, [this] {
    QWidget* target =
        QApplication::focusWidget() ? QApplication::focusWidget() : stack_->currentWidget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  });
  details_ = new QPushButton("详细资料", box);
  details_->setObjectName("id1118");
  details_->setCheckable(true);
  connect(details_, &QPushButton::toggled, this, &CScreenDlg::showDetails);
  auto* diary = new QPushButton("日记", box);
  diary->setObjectName("id1016");
  connect(diary, &QPushButton::clicked, this, &CScreenDlg::toggleDiary);
  research_ = new QPushButton("研究", box);
  research_->setObjectName("research");
  research_->setCheckable(true);
  research_->setToolTip("显示更多筛选条件: PE、PB 与均值比较, 收入和利润逐年上升, 行业列表等");
  connect(research_, &QPushButton::toggled, this, &CScreenDlg::setResearchToolsShown);

  // The studies over the current result rows, a row of their own among the research tools.
  auto* studies = new QHBoxLayout;
  rows->addLayout(studies);
  const bool online = state_.login.online == 1;
  const struct {
    const char* caption;
    const char* id;
    const char* tip;
    bool needsLogin;
    void (CScreenDlg::*open)();
  } tools[] = {
      {"52WeekTop", "id1547", "增长表、按月轮动回测和买入记录 (需要登录)", true,
       &CScreenDlg::openGrowthDialog},
      {"macd", "macd", "逐年比较 MACD 柱线策略与持有的收益 (需要登录)", true,
       &CScreenDlg::openRankSelect},
      {"柱线回测", "id1028", "所选股票 2011-10-25 到 2012-10-25 的柱线正负回测, 写成报告", false,
       &CScreenDlg::runHistogramBacktest},
      {"智能筛选", "id1027", "在每日价格中统计创新高后先涨 20% 的比例, 写到 log3 文件夹", false,
       &CScreenDlg::runBreakoutStudy},
      {"走势跟踪", "id1551", "指数和结果列表中股票 2003 到 2012 年每年的涨跌", false,
       &CScreenDlg::openTrendTrack},
      {"配对持仓", "positions", "上市公司参股其他上市公司的记录和今天的价值 (Ctrl+Alt+1)", false,
       &CScreenDlg::openPositions},
      {"配对波动记录", "waveLog", "两只股票的配对和它们之间切换的逐日回放 (Ctrl+Alt+3)", false,
       &CScreenDlg::openWaveLog},
      {nullptr, nullptr, nullptr, false, nullptr},  // the fundamental views in a row of their own
      {"财务统计", "statistics", "ROE、毛利率、PE、PB 六年的均值和均方差 (需要登录, Ctrl+Alt+2)",
       true, &CScreenDlg::openStatistics},
      {"机构持股", "fundHold", "2010 年各季机构持股, 按第四季增长缩小股票列表 (需要登录)", true,
       &CScreenDlg::openFundHoldings},
      {"FHS选股", "fhsSelect", "机构持股上涨而股价没有上涨的股票", false,
       &CScreenDlg::openFhsSelect},
      {"板块资金", "blockMoney", "资金流入流出和持股比例变化最大的十个板块或行业 (需要登录)", true,
       &CScreenDlg::openBlockMoney},
      {"历年利润", "blockProfit", "板块和行业的资金排名 (需要登录)", true,
       &CScreenDlg::openBlockProfit},
      {"成交量图表", "turnoverChart", "结果列表中股票的平均换手率 (需要登录)", true,
       &CScreenDlg::openTurnoverChart},
      {"导出资料", "id1498", "把股票列表各行业的历年资料写到 export 文件夹", false,
       &CScreenDlg::exportFields},
  };
  for (const auto& tool : tools) {
    if (tool.caption == nullptr) {
      studies->addStretch(1);
      studies = new QHBoxLayout;
      rows->addLayout(studies);
      continue;
    }
    auto* push = new QPushButton(Text(tool.caption), box);
    push->setObjectName(tool.id);
    push->setToolTip(Text(tool.tip));
    // The growth tables and the strategy chart are for a logged-in user.
    push->setEnabled(online || !tool.needsLogin);
    connect(push, &QPushButton::clicked, this, tool.open);
    studies->addWidget(push);
    researchTools_.push_back(push);
  }
  studies->addStretch(1);

  for (QWidget* widget : std::initializer_list<QWidget*>{addOwn_, delete_, load, save, password,
                                                         details_, diary, research_}) {
    actions->addWidget(widget);
  }
  actions->addStretch(1);
  return box;
}

void CScreenDlg::openGrowthDialog() {
  if (database_ == nullptr) return;
  const std::vector<const Row*> rows = resultRows();
  StockNames names;
  {
    TableLock lock = state_.locks.acquire(kStockTableLock);
    names = StockNamesOf(state_.tables.stockTable, prompter_);
  }
  const TerminalFolders& folders = state_.home.terminal();
  CWeek52TopDlg dialog(
      {*database_, priceCache_, folders.studiesExport, state_.home.path(), prompter_},
      std::move(names), StockEntriesOf(rows, prompter_), state_.login.online == 1, this);
  dialog.exec();
}

std::vector<const Row*> CScreenDlg::resultRows() {
  ReportList& list = panel_.universe() == Universe::Own ? panel_.ownList() : panel_.stockList();
  std::vector<const Row*> rows;
  for (const Row& row : list.rows()) rows.push_back(&row);
  return rows;
}

void CScreenDlg::openRankSelect() {
  const TerminalFolders& folders = state_.home.terminal();
  CRankSelectDlg dialog(state_, priceCache_, folders.studiesExport, prompter_,
                        StockEntriesOf(resultRows(), prompter_), state_.login.online == 1, this);
  dialog.exec();
}

void CScreenDlg::runHistogramBacktest() {
  // The selected result row, else the stock last clicked.
  const Universe universe = panel_.universe() == Universe::Own ? Universe::Own : Universe::Stock;
  const auto selected = listView(universe).selectedRowIndexes();
  const auto rows = resultRows();
  if (!selected.empty() && selected.front() < rows.size() && rows[selected.front()]->size() > 0) {
    state_.currentCode = std::string((*rows[selected.front()])[0]);
  }
  if (state_.currentCode.empty()) return;
  const TerminalFolders& folders = state_.home.terminal();
  ExportReader reader(priceCache_, prompter_);
  WriteMacdReport(MacdReport::HistogramBacktest, state_.currentCode, reader, folders.studiesExport,
                  state_.home.path(), prompter_);
}

void CScreenDlg::runBreakoutStudy() {
  if (database_ == nullptr) return;
  std::vector<std::string> codes;
  for (const Row* row : resultRows()) {
    if (row->size() > 0) codes.emplace_back((*row)[0]);
  }
  BreakoutStudy study(*database_, state_.home.path(), prompter_);
  CStudyProgressDlg progress("智能筛选", this);
  const BreakoutOutcome outcome = study.run(codes, progress);
  progress.dialog().hide();
  if (outcome.unreadable) return;
  // The summary opens; the program stays, unlike a run that ended it.
  prompter_.open(outcome.cumulative.string());
}

void CScreenDlg::openTrendTrack() {
  std::vector<CodeAndName> stocks = {{"999999", "上证指数"}};
  for (const Row* row : resultRows()) {
    stocks.push_back({row->size() > 0 ? std::string((*row)[0]) : std::string(),
                      row->size() > 1 ? std::string((*row)[1]) : std::string()});
  }
  const TerminalFolders& folders = state_.home.terminal();
  CTrendTrackDlg dialog(stocks, priceCache_, folders.studiesExport, prompter_, state_.listSort,
                        this);
  dialog.exec();
}

void CScreenDlg::runQuery() {
  panel_.setSearchText(search_->text().toStdString());
  panel_.query();
  search_->setText(QString::fromStdString(panel_.searchText()));
  refreshLists();
}

void CScreenDlg::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere in the panel is 查询, as the dialog's default button was; on a focused push
  // button it presses that button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        button != nullptr && isAncestorOf(button)) {
      button->click();
    } else {
      runQuery();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

CReportListView& CScreenDlg::listView(Universe universe) {
  return *lists_.at(universe == Universe::Warrant ? Universe::Own : universe);
}

void CScreenDlg::setResearchToolsShown(bool shown) {
  for (QWidget* tool : researchTools_) tool->setVisible(shown);
  if (research_->isChecked() != shown) research_->setChecked(shown);
}

void CScreenDlg::showDetails() {
  const Universe universe = panel_.universe();
  if (universe == Universe::Warrant) return;
  const auto selected = listView(universe).selectedRowIndexes();
  if (selected.empty()) {
    // Nothing chosen in the stock or own-stock list: the detail window goes.
    if (detail_ != nullptr && (universe == Universe::Stock || universe == Universe::Own)) {
      detail_->hide();
    }
    return;
  }
  const Table& rows = universe == Universe::Stock      ? panel_.stockList().rows()
                      : universe == Universe::Own      ? panel_.ownList().rows()
                      : universe == Universe::Industry ? panel_.industryList().rows()
                                                       : panel_.industryBoardList().rows();
  if (selected.front() >= rows.size() || rows[selected.front()].empty()) return;
  if (!details_->isChecked()) {
    if (detail_ != nullptr) detail_->hide();
    return;
  }
  if (detail_ == nullptr) {
    // A window of its own, not kept above the panel: it takes its turn like any window.
    detail_ = new CStockDetailDlg(
        state_.tables.stockTable, state_.settings.dataYear, state_.listSort, prompter_,
        [this](bool forward) { return stepDetail(forward); }, nullptr);
    detail_->setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
  }
  detail_->mode = static_cast<int>(universe);
  detail_->ShowStock(std::string(rows[selected.front()][0]));
  detail_->showMaximized();
}

std::optional<std::string> CScreenDlg::stepDetail(bool forward) {
  StockDetailView& view = detail_->detailView();
  if (panel_.universe() == Universe::Stock) {
    return view.stepThrough(panel_.stockList().rows(), forward);
  }
  // Elsewhere the own stocks: the selection moves with the arrows.
  CReportListView& own = listView(Universe::Own);
  const Table& rows = panel_.ownList().rows();
  if (rows.empty()) return std::nullopt;
  const auto selected = own.selectedRowIndexes();
  const std::size_t next = view.stepFrom(
      selected.empty() ? std::nullopt : std::optional(selected.front()), rows.size(), forward);
  own.clearSelection();
  own.selectRow(next);
  const Row& row = rows[next];
  return row.empty() ? std::nullopt : std::optional<std::string>(std::string(row[0]));
}

void CScreenDlg::toggleDiary() {
  if (diary_ == nullptr) {
    // A window of its own like the detail window; closing the main window still ends the program.
    diary_ = new CDiaryDlg(state_.home.path(), prompter_, nullptr);
    diary_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  if (diary_->isVisible()) {
    diary_->hide();
  } else {
    diary_->showMaximized();
  }
}

void CScreenDlg::setAutoShow(bool on) {
  if (on) {
    autoShow_.start();
  } else {
    autoShow_.stop();
  }
}

void CScreenDlg::bankClicked(int bank, int selection) {
  panel_.setBank(static_cast<std::size_t>(bank), selection);
  applyCriteria();
}

void CScreenDlg::applyCriteria() {
  panel_.ApplyCriteria(LocalToday());
  showCriteriaResult();
}

void CScreenDlg::showCriteriaResult() {
  if (!panel_.checkCaptionF().empty())
    checks_[5]->setText(QString::fromStdString(panel_.checkCaptionF()));
  refreshLists();
}

void CScreenDlg::showUniverse(Universe universe) {
  stack_->setCurrentWidget(&listView(universe));
  universes_[universe]->setChecked(true);
  updateButtons();
}

void CScreenDlg::updateButtons() {
  addOwn_->setEnabled(panel_.addOwnEnabled());
  delete_->setEnabled(panel_.deleteEnabled());
}

void CScreenDlg::refreshLists() {
  // New rows clear a view's selection: each list shows again what the panel has selected, so
  // what the user sees is what 删除 and the universe change act on.
  for (auto& [universe, view] : lists_) {
    const QSignalBlocker quiet(view->selectionModel());
    view->rowsChanged();
    view->setSelectedRows(panel_.selection(universe));
  }
  count_->setText(QString::fromStdString(panel_.countLabel()));
  updateButtons();
  // A refill that leaves nothing chosen in the list shown: the detail window goes too.
  const Universe shown = panel_.universe() == Universe::Warrant ? Universe::Own : panel_.universe();
  if (detail_ != nullptr && panel_.selection(shown).empty() &&
      (shown == Universe::Stock || shown == Universe::Own)) {
    detail_->hide();
  }
}

void CScreenDlg::updateRadios() {
  for (std::size_t bank = 0; bank < banks_.size(); ++bank) {
    QButtonGroup* group = banks_[bank];
    const int selection = panel_.criteria().banks[bank];
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
      button->setChecked(group->id(button) == selection);
    group->setExclusive(true);
  }
}

void CScreenDlg::selectionChanged(Universe universe) {
  const Universe shown = universe == Universe::Warrant ? Universe::Own : universe;
  panel_.select(shown, lists_[shown]->selectedRowIndexes());
  if (shown == Universe::Stock) panel_.clickStockList();
  updateButtons();
  showDetails();
}

void CScreenDlg::deleteRows() {
  selectionChanged(panel_.universe() == Universe::Warrant ? Universe::Own : panel_.universe());
  panel_.deleteSelected();
  refreshLists();
}

void CScreenDlg::addToOwnStocks() {
  selectionChanged(Universe::Stock);
  panel_.addToOwnStocks(LocalTimeText());
}

void CScreenDlg::loadProjectFrom(const QString& path) {
  if (panel_.loadProject(path.toStdString(), LocalToday())) updateRadios();
  showCriteriaResult();
}

void CScreenDlg::saveProjectTo(const QString& path) { panel_.saveProject(path.toStdString()); }

void CScreenDlg::prepareToClose() {
  if (diary_ != nullptr) diary_->offerToSave();
}

void CScreenDlg::takeOverNewData() {
  panel_.setSearchText(search_->text().toStdString());
  panel_.dataUpdated();
  refreshLists();
}

void CScreenDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the panel's background clears every bank.
  panel_.resetCriteria();
  updateRadios();
  QWidget::mouseDoubleClickEvent(event);
}

void CScreenDlg::openPositions() { emit commandRequested(kCommandPositions); }

void CScreenDlg::openWaveLog() { emit commandRequested(kCommandWaveLog); }

void CScreenDlg::openStatistics() { emit commandRequested(kCommandStatistics); }

CChartPanel& CScreenDlg::chartPanel() {
  if (chartPanel_ == nullptr) chartPanel_ = new CChartPanel(this);
  return *chartPanel_;
}

void CScreenDlg::openFundHoldings() {
  if (database_ == nullptr) return;
  CFundHoldDlg dialog(*database_, prompter_, state_.listSort, this);
  if (dialog.exec() != QDialog::Accepted || dialog.codes().empty()) return;
  panel_.narrowStockList(dialog.codes());
  refreshLists();
}

void CScreenDlg::openFhsSelect() {
  std::vector<std::string> codes;
  for (const Row* row : resultRows()) codes.emplace_back(row->at(0));
  CFhsSelectDlg dialog(state_.home.dataFile(kFhsFile), std::move(codes), state_.tables.stockTable,
                       chartPanel(), prompter_, this);
  dialog.exec();
}

void CScreenDlg::openBlockMoney() {
  CBlockMoneyDlg dialog(database_, state_.login.online == 1, chartPanel(), prompter_, this);
  dialog.exec();
}

void CScreenDlg::openBlockProfit() {
  CBlockProfitDlg dialog(database_, state_.login.online == 1, chartPanel(), prompter_,
                         state_.listSort, this);
  dialog.exec();
}

void CScreenDlg::openTurnoverChart() {
  std::vector<std::string> entries;
  for (const Row* row : resultRows()) {
    entries.push_back(std::string(row->at(0)) + " " + std::string(row->at(1)));
  }
  CTurnoverChartDlg dialog(std::move(entries), state_.login.online == 1 ? database_ : nullptr,
                           prompter_, this);
  dialog.exec();
}

void CScreenDlg::exportFields() {
  const FieldExportResult result =
      ExportFields(panel_.stockList().rows(), state_.tables.stockTable, state_.settings.dataYear,
                   state_.home.exportFolder());
  prompter_.message(FieldExportMessage(result));
}

}  // namespace quillon
