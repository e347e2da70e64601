/*
 * The screening panel's widget layer. panel_ holds the criteria, the four lists, their selections
 * and the current universe. Widgets forward clicks to panel_, and refreshLists then refills every
 * view and restores panel_'s selections. There is one report view per universe in a stack. The
 * warrant universe shares the own-stock view. Bank radios and check boxes change the criteria and
 * apply them at once. Research-tool buttons refresh the price store and then hand the tool a
 * ResearchContext. The detail and diary windows are top-level windows created on first use and
 * deleted in the destructor.
 */
#include "gui/screening/screen_dialog.h"

#include "gui/app/long_work.h"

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
#include "core/fundamentals/stock_detail.h"
#include "gui/login/apply_account_dialog.h"

namespace quillon {
namespace {

// Treats the caption literals as UTF-8.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Uses four significant digits, so 0.12345 shows as "0.1235" and 1500 as "1500".
QString ThresholdText(float value) { return QString::number(static_cast<double>(value), 'g', 4); }

}  // namespace

CScreenDlg::CScreenDlg(AppState& state, Prompter& prompter, ReportSortState& sort,
                       LoginSession* session, AppDatabase* server, QWidget* parent)
    : QWidget(parent),
      state_(state),
      prompter_(prompter),
      session_(session),
      server_(server),
      priceStore_(state.home.dataFile(kPriceStoreFileName), state.home.terminal()),
      panel_(state, prompter) {
  setObjectName("dialog91");
  stack_ = new QStackedWidget(this);
  // Pairs each universe with the number in its view's object name and the entry string handed to
  // CReportListView. The warrant universe has no view of its own.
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
    // Every selection change is copied into panel_ for that universe.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, which] { selectionChanged(which); });
    // The selection is recorded first, so panel_ acts on the row that was double-clicked. The
    // action may switch the universe, which is why the universe shown is read back from panel_
    // afterwards.
    connect(view, &QTableView::doubleClicked, this, [this, which](const QModelIndex& index) {
      selectionChanged(which);
      if (which == Universe::Stock) {
        // In the stock list the clicked column is passed on.
        panel_.doubleClickStockList(static_cast<std::size_t>(index.column()));
      } else if (which == Universe::Industry || which == Universe::IndustryBoard) {
        panel_.doubleClickIndustryList();
      } else {
        panel_.doubleClickOwnList();
      }
      showUniverse(panel_.universe());
      refreshLists();
      // After the refill, the first selected stock row is selected once more in the view.
      if (which == Universe::Stock && !panel_.selection(Universe::Stock).empty()) {
        lists_[Universe::Stock]->selectRow(panel_.selection(Universe::Stock).front());
      }
    });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(makeBanks());
  layout->addWidget(makeControls());
  layout->addWidget(stack_, 1);
  // Runs after makeControls, because research_ and the full researchTools_ list must already
  // exist. The panel starts with the tools hidden.
  setResearchToolsShown(false);
  showUniverse(Universe::Stock);
}

// The diary and detail windows have no parent, so nothing else deletes them. The views are deleted
// by hand before the base destructor runs.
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
  // Each bank gets six radios: selection 0 shows the bank's caption, and selections 1 to 5 show
  // thresholds[1..5]. thresholds[0] is never displayed.
  for (int bank = 0; bank < kBankCount; ++bank) {
    const BankSpec& bankSpec = kBanks[static_cast<std::size_t>(bank)];
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    // The radios of a NotEvaluated bank are still created and grouped, so updateRadios can set
    // them, but they never enter the grid.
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
      // For example, bank 10 goes to row 1, columns 7 to 12. Bank 3 goes to row 3, columns 0 to 5.
      const int column = (bank / 9) * 7 + selection;
      if (hidden) {
        radio->hide();
      } else {
        grid->addWidget(radio, row, column);
      }
    }
    // The id reported here is the selection from 0 to 5 given in addButton.
    connect(group, &QButtonGroup::idClicked, this,
            [this, bank](int selection) { bankClicked(bank, selection); });
    banks_[static_cast<std::size_t>(bank)] = group;
  }
  // The check boxes sit below the banks, four to a row, each spanning three grid columns. Check 5
  // lands on row 10, column 3. They count as research tools, so they are hidden until 研究 is
  // checked.
  for (std::size_t check = 0; check < kCheckCount; ++check) {
    auto* box2 = new QCheckBox(Text(kChecks[check].caption), box);
    box2->setObjectName(QString("id%1").arg(kChecks[check].id));
    connect(box2, &QCheckBox::clicked, this, [this, check](bool on) {
      panel_.setCheck(check, on);
      applyCriteria();
    });
    // Rows 9 and up lie below the nine bank rows.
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
    // The button id is the Universe value, so idClicked can cast it straight back.
    universeGroup->addButton(radio, static_cast<int>(universe));
    universes_[universe] = radio;
    line->addWidget(radio);
    // 行业板块 has no rows and 权证 repeats 自选股: only 行业 is offered, as a research tool.
    if (universe == Universe::IndustryBoard || universe == Universe::Warrant) radio->hide();
    if (universe == Universe::Industry) researchTools_.push_back(radio);
  }
  universes_[Universe::Stock]->setChecked(true);
  // idClicked fires only on user clicks. The setChecked calls in showUniverse therefore do not
  // trigger this handler again.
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
  // Resetting only clears the criteria and the radios. The lists keep their rows until the
  // criteria are applied again.
  connect(reset, &QPushButton::clicked, this, [this] {
    panel_.resetCriteria();
    updateRadios();
  });
  cut_ = new QComboBox(box);
  cut_->setObjectName("id1042");
  for (const std::string& item : ScreeningPanel::CutItems())
    cut_->addItem(QString::fromStdString(item));
  // activated fires only on the user's choice, not when the item is changed by code.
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
  // The password button needs both a login session and a server, because its handler dereferences
  // session_.
  password->setEnabled(session_ != nullptr && server_ != nullptr);
  connect(password, &QPushButton::clicked, this,
          [this] { CApplyAccountDlg::Run(*session_, AccountMode::EditProfile, this); });
  // The hidden "autoshow" button of the original panel.
  auto* autoShow = new QPushButton("autoshow", box);
  autoShow->setObjectName("id1022");
  autoShow->setCheckable(true);
  autoShow->hide();
  connect(autoShow, &QPushButton::toggled, this, &CScreenDlg::setAutoShow);
  // Once started, every 30 seconds the timer sends a Down key to the focused widget, or to the
  // list shown when nothing has focus.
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

  // The research tools in two rows of their own: the studies, then the fundamental views.
  rows->addLayout(makeToolRow(StudyTools(), box));
  rows->addLayout(makeToolRow(FundamentalTools(), box));

  for (QWidget* widget : std::initializer_list<QWidget*>{addOwn_, delete_, load, save, password,
                                                         details_, diary, research_}) {
    actions->addWidget(widget);
  }
  actions->addStretch(1);
  return box;
}

QHBoxLayout* CScreenDlg::makeToolRow(const std::vector<ResearchTool>& tools, QWidget* box) {
  // Each tool button captures a reference to its entry in the static tables of research_tools, and
  // those entries live until the program ends.
  auto* row = new QHBoxLayout;
  for (const ResearchTool& tool : tools) {
    auto* push = new QPushButton(Text(tool.caption), box);
    push->setObjectName(tool.id);
    push->setToolTip(QString::fromStdString(ToolTipOf(tool, DataYears(state_.settings.dataYear))));
    // A tool that needs a login is disabled when there is no server.
    push->setEnabled(server_ != nullptr || !tool.needsLogin);
    connect(push, &QPushButton::clicked, this, [this, &tool] { runTool(tool); });
    row->addWidget(push);
    researchTools_.push_back(push);
  }
  row->addStretch(1);
  return row;
}

// The files' stamps and the database's record of its imports say what changed since the last
// look: usually nothing, and this costs a glance at the folders.
void CScreenDlg::updatePriceStore() {
  CLongWork work("价格库", this);
  const PriceStore::UpdateOutcome outcome = priceStore_.update(server_, work);
  work.finish();
  // The two failures are checked separately, so both can be reported by the same update.
  if (!outcome.database.empty()) prompter_.error("读不出 stockdata: " + outcome.database);
  if (!outcome.written.empty()) prompter_.error("价格库无法写入: " + outcome.written);
}

void CScreenDlg::runTool(const ResearchTool& tool) {
  // Checks the login again, so a tool that needs it never runs without a server.
  if (tool.needsLogin && server_ == nullptr) return;
  updatePriceStore();
  // The context copies the panel's current result stocks, its selection and its criteria on every
  // run. The search text is trimmed of surrounding spaces.
  ResearchContext context{state_,
                          prompter_,
                          server_,
                          priceStore_,
                          panel_.resultStocks(),
                          panel_.selectedResultStock(),
                          panel_.stockList().rows(),
                          this,
                          [this]() -> CChartPanel& { return chartPanel(); },
                          [this](const std::vector<std::string>& codes) {
                            panel_.narrowStockList(codes);
                            refreshLists();
                          },
                          [this](int command) { emit commandRequested(command); },
                          panel_.criteria(),
                          search_->text().trimmed().toStdString()};
  tool.open(context);
}

void CScreenDlg::runQuery() {
  // panel_ may rewrite the search text, so the field shows panel_'s version afterwards.
  panel_.setSearchText(search_->text().toStdString());
  panel_.query();
  search_->setText(QString::fromStdString(panel_.searchText()));
  refreshLists();
}

void CScreenDlg::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere in the panel is 查询, as the dialog's default button was; on a focused push
  // button it presses that button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // isAncestorOf keeps Enter from clicking a focused button that belongs to another window, such
    // as the detail or diary window.
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        button != nullptr && isAncestorOf(button)) {
      button->click();
    } else {
      runQuery();
    }
    return;
  }
  // Every key other than Enter goes to the default handling.
  QWidget::keyPressEvent(event);
}

CReportListView& CScreenDlg::listView(Universe universe) {
  // The warrant universe has no view of its own and uses the own-stock view.
  return *lists_.at(universe == Universe::Warrant ? Universe::Own : universe);
}

void CScreenDlg::setResearchToolsShown(bool shown) {
  for (QWidget* tool : researchTools_) tool->setVisible(shown);
  // Checking research_ emits toggled and re-enters this function. By then the checked state equals
  // shown, so the recursion stops after one step.
  if (research_->isChecked() != shown) research_->setChecked(shown);
}

void CScreenDlg::showDetails() {
  const Universe universe = panel_.universe();
  // Warrants never open the detail window.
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
  // A selected index past the rows, or an empty row, leaves the detail window unchanged.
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
  // The window is told which universe its stock came from, as that universe's integer value.
  detail_->mode = static_cast<int>(universe);
  // The first cell of the selected row is what ShowStock receives.
  detail_->ShowStock(std::string(rows[selected.front()][0]));
  detail_->showMaximized();
}

std::optional<std::string> CScreenDlg::stepDetail(bool forward) {
  StockDetailView& view = detail_->detailView();
  if (panel_.universe() == Universe::Stock) {
    // In the stock universe the detail view walks the stock list's rows by itself.
    return view.stepThrough(panel_.stockList().rows(), forward);
  }
  // Elsewhere the own stocks: the selection moves with the arrows.
  CReportListView& own = listView(Universe::Own);
  const Table& rows = panel_.ownList().rows();
  if (rows.empty()) return std::nullopt;
  const auto selected = own.selectedRowIndexes();
  // With no selection, stepFrom gets nothing to start from. The result is an index into rows.
  const std::size_t next = view.stepFrom(
      selected.empty() ? std::nullopt : std::optional(selected.front()), rows.size(), forward);
  own.clearSelection();
  own.selectRow(next);
  const Row& row = rows[next];
  // An empty row gives no stock, and the caller receives nothing.
  return row.empty() ? std::nullopt : std::optional<std::string>(std::string(row[0]));
}

void CScreenDlg::toggleDiary() {
  if (diary_ == nullptr) {
    // A window of its own like the detail window; closing the main window still ends the program.
    diary_ = new CDiaryDlg(state_.home.path(), prompter_, nullptr);
    diary_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  // The same button hides the diary when it is visible and shows it maximized otherwise.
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
  // The chosen selection is stored and the criteria are applied at once.
  panel_.setBank(static_cast<std::size_t>(bank), selection);
  applyCriteria();
}

void CScreenDlg::applyCriteria() {
  // Applies the criteria against today's local date.
  panel_.ApplyCriteria(LocalToday());
  showCriteriaResult();
}

void CScreenDlg::showCriteriaResult() {
  // The caption of check 5 follows panel_ whenever panel_ offers one. An empty caption keeps the
  // current text.
  if (!panel_.checkCaptionF().empty())
    checks_[5]->setText(QString::fromStdString(panel_.checkCaptionF()));
  refreshLists();
}

void CScreenDlg::showUniverse(Universe universe) {
  // The stack always shows the view returned by listView, so the warrant universe shows the
  // own-stock list.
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
    // Blocking the selection signals keeps the refill's cleared selection from reaching
    // selectionChanged and wiping panel_'s selection.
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
    // While a group is exclusive, Qt will not uncheck its checked button through
    // setChecked(false). Turning exclusivity off lets the loop set every button, including leaving
    // none checked when the selection matches no id.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
      button->setChecked(group->id(button) == selection);
    group->setExclusive(true);
  }
}

void CScreenDlg::selectionChanged(Universe universe) {
  // The view's current selection goes to panel_, stored under the own-stock universe when warrants
  // are shown.
  const Universe shown = universe == Universe::Warrant ? Universe::Own : universe;
  panel_.select(shown, lists_[shown]->selectedRowIndexes());
  // Only a change in the stock list also counts as a click on that list.
  if (shown == Universe::Stock) panel_.clickStockList();
  updateButtons();
  showDetails();
}

void CScreenDlg::deleteRows() {
  // Copies the view's selection into panel_ first, so the rows deleted are exactly the rows the
  // user sees selected.
  selectionChanged(panel_.universe() == Universe::Warrant ? Universe::Own : panel_.universe());
  panel_.deleteSelected();
  refreshLists();
}

void CScreenDlg::addToOwnStocks() {
  // Takes the stock list's selection first. The entries are stamped with the local time text.
  selectionChanged(Universe::Stock);
  panel_.addToOwnStocks(LocalTimeText());
}

void CScreenDlg::loadProjectFrom(const QString& path) {
  // The radios follow the file only when loading succeeded, but the current result is shown either
  // way.
  if (panel_.loadProject(path.toStdString(), LocalToday())) updateRadios();
  showCriteriaResult();
}

void CScreenDlg::saveProjectTo(const QString& path) { panel_.saveProject(path.toStdString()); }

void CScreenDlg::prepareToClose() {
  // Gives the diary a chance to save before the program closes.
  if (diary_ != nullptr) diary_->offerToSave();
}

void CScreenDlg::takeOverNewData() {
  // The current search text reaches panel_ before it takes in the new data.
  panel_.setSearchText(search_->text().toStdString());
  panel_.dataUpdated();
  refreshLists();
}

void CScreenDlg::takeOverIndustries() {
  panel_.industriesUpdated();
  refreshLists();
}

void CScreenDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the panel's background clears every bank.
  panel_.resetCriteria();
  updateRadios();
  QWidget::mouseDoubleClickEvent(event);
}

CChartPanel& CScreenDlg::chartPanel() {
  // Created on first use as a child of this panel, so Qt deletes it together with the panel.
  if (chartPanel_ == nullptr) chartPanel_ = new CChartPanel(this);
  return *chartPanel_;
}

}  // namespace quillon
