// quillon-screenshots HOME OUTDIR [--era]: pictures of the program's windows on a copy of a
// home folder, for review (run with QT_QPA_PLATFORM=offscreen where there is no display). With
// --era only the windows that title the data year's years, each named after that year
// (screening-2025.png).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "core/backtest/screen_backtest.h"
#include "core/base/format.h"
#include "core/data/cache_files.h"
#include "core/data/stock_fields.h"
#include "core/fundamentals/fhs_select.h"
#include "gui/app/data_check_dialog.h"
#include "gui/app/desktop_panels.h"
#include "gui/app/flash_notice_dialog.h"
#include "gui/app/import_data_dialog.h"
#include "gui/app/long_work.h"
#include "gui/app/main_frame.h"
#include "gui/app/qt_prompter.h"
#include "gui/app/translations.h"
#include "gui/fundamentals/block_money_dialog.h"
#include "gui/fundamentals/fhs_select_dialog.h"
#include "gui/fundamentals/finance_stat_dialog.h"
#include "gui/fundamentals/fund_hold_dialog.h"
#include "gui/fundamentals/market_avg_dialog.h"
#include "gui/fundamentals/turnover_chart_dialog.h"
#include "gui/login/apply_account_dialog.h"
#include "gui/login/login_dialog.h"
#include "gui/positions/stock_child_dialog.h"
#include "gui/positions/stock_wave_dialog.h"
#include "gui/screening/screen_backtest_dialog.h"
#include "gui/screening/screen_dialog.h"
#include "gui/studies/rank_select_dialog.h"
#include "gui/studies/trend_track_dialog.h"
#include "gui/studies/week52_top_dialog.h"

namespace {

// Answers every question with Yes and keeps the messages out of the pictures.
class ScriptedPrompter final : public quillon::Prompter {
 public:
  void message(const std::string& text) override { std::cerr << text << '\n'; }
  void flash(const std::string& /*text*/) override {}
  bool confirm(const std::string& /*text*/, const std::string& /*caption*/) override {
    return true;
  }
  void open(const std::string& /*target*/) override {}
};

// Shows the widget and lets the event loop run once, so its layout and pending paints are done
// before grab renders it. The outcome is printed either way and returned, so callers can fold it
// into their running ok flag with &=.
bool Save(QWidget& widget, const QString& file) {
  widget.show();
  QApplication::processEvents();
  // grab renders the widget itself rather than the screen, which is why the pictures also come out
  // under the offscreen platform.
  const bool saved = widget.grab().save(file);
  std::cout << (saved ? "wrote " : "could not write ") << file.toStdString() << '\n';
  return saved;
}

// A long job's progress part way through.
bool SaveProgress(const QString& title, QWidget* parent, int done, int count, const char* what,
                  const QString& file) {
  // The wait of kShowAfterMs comes before the step, so the step is reported only after that delay
  // has passed. When no progress dialog exists afterwards, nothing is saved and false is returned.
  quillon::CLongWork work(title, parent);
  QThread::msleep(quillon::CLongWork::kShowAfterMs);
  work.step(done, count, what);
  return work.progressDialog() != nullptr && Save(*work.progressDialog(), file);
}

// The growth dialog over the screening's result rows, with a month's picks loaded and marked
// and a stock's shareholder counts shown; then its progress dialog part way through a build.
bool SaveGrowthDialog(quillon::AppState& state, quillon::AppDatabase& database,
                      quillon::Prompter& prompter, const quillon::Table& results,
                      const QString& out) {
  using namespace quillon;
  // The store reads the copied home's data file and terminal folders, never the home given on the
  // command line.
  PriceStore cache(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  CWeek52TopDlg growth({database, cache, state.home.path(), prompter, state.settings.dataYear},
                       StockNamesOf(state.tables.stockTable, prompter),
                       StockRefsOf(results, prompter));
  // The data year comes from the dialog's own panel, and the same value is used for the inserted
  // rows below.
  const int dataYear = growth.panel().years().data();
  // The two spin boxes are found by object name and set to the data year and 5. These are the same
  // two values the inserted rows below carry as year and month.
  growth.findChild<QSpinBox*>("id1144")->setValue(dataYear);
  growth.findChild<QSpinBox*>("id1145")->setValue(5);
  // At most the first 12 result rows are inserted, or all of them when there are fewer, each under
  // its column-0 code. The timestamp for data year 2025 formats to "20250601150000".
  for (std::size_t i = 0; i < results.size() && i < 12; ++i) {
    database.execute("insert into descode(code,year,month,timestamp) values(?,?,?,?)",
                     {std::string(results[i][0]), std::int64_t{dataYear}, std::int64_t{5},
                      Format("%d0601150000", dataYear)});
  }
  // The buttons are clicked by object name, in this order, so the dialog's own handlers run as
  // they would for a user. Row 1, the second row, is selected afterwards.
  growth.findChild<QPushButton*>("id1502")->click();
  growth.findChild<QPushButton*>("id1509")->click();
  growth.stocks().setCurrentRow(1);
  bool ok = Save(growth, out + "/growth.png");
  {
    // A build to its end, and the box that tells its result over the dialog.
    CLongWork work("更新历史数据", &growth);
    // The optional outcome gates the result box: a build that gives none adds no picture and
    // leaves ok as it was.
    const auto outcome = growth.panel().build(GrowthBuild::Monthly, work);
    work.finish();
    if (outcome) {
      QMessageBox result(QMessageBox::Information, "Quillon",
                         QString::fromStdString(GrowthBuildMessage(GrowthBuild::Monthly, *outcome)),
                         QMessageBox::Ok, &growth);
      ok &= Save(result, out + "/growth-result.png");
    }
  }
  // This deletes every row of descode, not only the ones inserted above, so the windows that
  // follow see the table empty.
  database.execute("delete from descode");

  // 1207 of 3001 only puts the bar part way along for the picture.
  ok &= SaveProgress("更新历史数据", &growth, 1207, 3001, "600036", out + "/growth-progress.png");
  return ok;
}

// The index, then the stocks with terminal files in code order.
std::vector<quillon::StockRef> HistoryStocks(const quillon::AppState& state) {
  using namespace quillon;
  const TerminalFolders& folders = state.home.terminal();
  std::vector<StockRef> stocks;
  // Each file in the studies export folder names a stock by its stem with the first two characters
  // dropped; for example, a stem of XY600000 gives 600000.
  for (const auto& file : std::filesystem::directory_iterator(folders.studiesExport)) {
    const std::string code = file.path().stem().string().substr(2);
    // Files with code 999999 are skipped, and kIndexStock is put at the front after the sort
    // instead.
    if (code == "999999") continue;
    // Every stock-table row whose column 0 matches the code adds one entry named from column 1. A
    // code with no row adds nothing, and a code in several rows adds several entries.
    for (const Row& row : state.tables.stockTable) {
      if (row[0] == code) {
        stocks.push_back({code, std::string(row[1])});
      }
    }
  }
  // Sorting by code alone makes the order independent of directory iteration, which
  // std::filesystem leaves unspecified.
  std::sort(stocks.begin(), stocks.end(),
            [](const StockRef& a, const StockRef& b) { return a.code < b.code; });
  // The insert comes after the sort so that kIndexStock stays first, whatever its code.
  stocks.insert(stocks.begin(), kIndexStock);
  return stocks;
}

// The yearly returns of the index and the stocks with terminal files.
bool SaveYearlyReturns(quillon::AppState& state, quillon::Prompter& prompter, QWidget& frame,
                       const QString& file) {
  using namespace quillon;
  PriceStore cache(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  SilentProgress silent;
  // One DataYears object goes to both YearlyReturns and the dialog, so the computed returns and
  // the column titles use the same years.
  const DataYears years(state.settings.dataYear);
  CTrendTrackDlg trend(YearlyReturns(HistoryStocks(state), cache, prompter, silent, years), years,
                       state.listSort, &frame);
  trend.resize(1200, 300);
  return Save(trend, file);
}

// 筛选回测 of a screen of ROE>10, PE<30 and 负债率<70 over the seven years before the data year.
bool SaveScreenBacktest(quillon::AppState& state, quillon::AppDatabase& database,
                        quillon::Prompter& prompter, QWidget& frame, const QString& out) {
  using namespace quillon;
  const DataYears years(state.settings.dataYear);
  BacktestOptions options;
  // These three bank settings make the screen named above. The from and to years span seven years
  // ending the year before the data year; for 2025 that is 2018 to 2024.
  options.criteria.banks[8] = 0;
  options.criteria.banks[10] = 2;
  options.criteria.banks[16] = 1;
  options.from = years.data() - 7;
  options.to = years.data() - 1;
  SilentProgress silent;
  PriceStore prices(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  // Only the yearly fields that YearlyFieldsFor picks for these criteria are read from the
  // database. Prices come from the store and the market PE from the database.
  const BacktestResult result =
      RunScreenBacktest(ReadYearlyHistory(database, YearlyFieldsFor(options.criteria)), options,
                        StoreHistories(prices), MarketPeFromDatabase(database), prompter, silent);
  CScreenBacktestDlg dialog(result.years, BacktestCriteriaText(options), state.listSort, &frame);
  dialog.resize(1200, 700);
  return Save(dialog, out + "/screen-backtest.png");
}

// 数据 → 导入数据 with a report: two files written, one refused with its lines; then the data
// check's list.
bool SaveDataWindows(quillon::CMainFrame& frame, quillon::AppDatabase& database,
                     const QString& out) {
  using namespace quillon;
  // The temporary folder is removed when it goes out of scope, so the import files exist only for
  // this function.
  QTemporaryDir files;
  // QFile closes at the end of each call, so every file's text is on disk before the import reads
  // it.
  const auto write = [&files](const char* name, const char* text) {
    QString path = files.filePath(QString::fromUtf8(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
  };
  // The second file holds a row with a five-digit code and one dated 2012-06-31, unlike the rows
  // of the other two files.
  const QStringList paths = {
      write("stocks.csv", "代码,证券名称\n600000,浦发银行\n000001,深发展A\n"),
      write("股东人数.csv",
            "代码,日期,股东人数\n600000,2012-03-31,152000\n60000,2012-06-30,151000\n"
            "600000,2012-06-31,150500\n"),
      write("fqprice.csv", "代码,日期,复权价\n600000,2012-11-30,8.21\n600000,2012-12-31,9.64\n")};
  // The files are added before runImport, so the picture shows the report of this run.
  auto import = frame.view().importDialog(&database);
  import->addFiles(paths);
  import->runImport();
  bool ok = Save(*import, out + "/import-data.png");
  import->close();
  // A null check dialog gives no picture and sets ok to false.
  if (auto check = frame.view().dataCheckDialog(&database)) {
    check->resize(1100, 600);
    ok &= Save(*check, out + "/data-check.png");
    check->close();
  } else {
    ok = false;
  }
  return ok;
}

// The strategy chart of the index, the yearly returns of the index and the stocks with terminal
// files, and the breakout study's progress dialog.
bool SaveResearchWindows(quillon::AppState& state, quillon::Prompter& prompter, QWidget& frame,
                         const QString& out) {
  using namespace quillon;
  PriceStore cache(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  const TerminalFolders& folders = state.home.terminal();
  std::vector<StockRef> ranked = HistoryStocks(state);
  // This code is appended last, with no history behind it, so selecting the final row pictures the
  // chart's empty state.
  ranked.push_back({"600002", "无历史"});
  CRankSelectDlg rank(state, cache, prompter, ranked);
  rank.stocks().setCurrentRow(0);
  bool ok = Save(rank, out + "/strategy-chart.png");
  rank.stocks().setCurrentRow(rank.stocks().count() - 1);  // a stock without a history
  ok &= Save(rank, out + "/strategy-chart-empty.png");
  {
    // What 走势跟踪 on stocks without histories gathers into one window.
    MessageGathering gathered;
    // One "文件未找到" message is gathered for each stock-table row, naming the export file that stock
    // would have. The messages land in one window instead of one box each.
    for (const Row& row : state.tables.stockTable) {
      gathered.showNow("文件未找到" +
                       ExportFilePath(std::string(row[0]), folders.studiesExport).string());
    }
    ok &= Save(*GatheredMessagesWindow(gathered, &frame), out + "/gathered-messages.png");
  }

  ok &= SaveYearlyReturns(state, prompter, frame, out + "/yearly-returns.png");

  // 57 of 300 only puts the bar part way along.
  ok &= SaveProgress("智能筛选", &frame, 57, 300, "600519", out + "/breakout-progress.png");
  return ok;
}

// The paired positions of the first parent with a stake clicked, and the pair wave log with its
// first pair replayed.
bool SavePositionPanels(quillon::CMainFrame& frame, const QString& out) {
  using namespace quillon;
  // Each panel is opened through the view's command, then fetched by its panel id and cast to its
  // dialog type. A null result makes ok false and skips that picture.
  frame.view().command(kCommandPositions);
  auto* positions = static_cast<CStockChildDlg*>(frame.view().panel(kPositionsPanel));
  bool ok = positions != nullptr;
  if (positions != nullptr) {
    // Rows are selected only when the lists have any, so empty data still yields pictures of the
    // panels.
    if (positions->parents().count() > 0) positions->parents().setCurrentRow(0);
    if (positions->positions().list().size() > 0) {
      positions->stakes().selectRow(0);
      // clickStake on row 0, column 1 runs the handler a click on that cell would run.
      positions->clickStake(positions->stakes().model().index(0, 1));
    }
    ok &= Save(frame, out + "/positions.png");
  }
  frame.view().command(kCommandWaveLog);
  auto* wave = static_cast<CStockWaveDlg*>(frame.view().panel(kWaveLogPanel));
  ok &= wave != nullptr;
  if (wave != nullptr) {
    if (wave->log().pairList().size() > 0) {
      wave->pairs().selectRow(0);
      wave->replayPair(wave->pairs().model().index(0, 0));
    }
    ok &= Save(frame, out + "/wave-log.png");
  }
  // Going back to the stocks panel lets the next step start from the same view.
  frame.view().command(kCommandStocks);
  return ok;
}

// The financial statistics of the first stock (the panel is for a logged-in user).
bool SaveStatisticsPanel(quillon::AppState& state, quillon::CMainFrame& frame, const QString& out) {
  using namespace quillon;
  // The online flag is forced on only while the command opens the panel, then restored.
  const bool online = state.login.online;
  state.login.online = true;
  frame.view().command(kCommandStatistics);
  state.login.online = online;
  auto* statistics = static_cast<CFinanceStatDlg*>(frame.view().panel(kStatisticsPanel));
  if (statistics == nullptr) return false;
  statistics->stocks().setCurrentRow(0);
  const bool ok = Save(frame, out + "/finance-stat.png");
  frame.view().command(kCommandStocks);
  return ok;
}

// The fundamental views over the screening's result list, as a logged-in user sees them.
bool SaveFundamentalViews(quillon::AppState& state, quillon::CScreenDlg& screen,
                          quillon::AppDatabase& database, quillon::Prompter& prompter,
                          const QString& out) {
  using namespace quillon;
  // The flag stays on for every dialog below and is restored at the end. Each dialog lives in its
  // own block, so it is destroyed before the next one is built.
  const bool online = state.login.online;
  state.login.online = true;
  bool ok = true;
  {
    CFundHoldDlg holdings(database, prompter, state.listSort, DataYears(state.settings.dataYear),
                          &screen);
    holdings.growth().button(0)->click();
    ok &= Save(holdings, out + "/fund-holdings.png");
  }
  {
    std::vector<std::string> codes;
    // The FHS dialog gets only the codes of the screening's current result stocks.
    for (const StockRef& stock : screen.panel().resultStocks()) codes.push_back(stock.code);
    CFhsSelectDlg fhs(state.home.dataFile(kFhsFile), codes, state.tables.stockTable,
                      screen.chartPanel(), prompter, &screen);
    fhs.resize(1200, 700);
    // run comes before row 0 is selected, because the results list is filled by it.
    fhs.run();
    fhs.results().setCurrentRow(0);
    ok &= Save(fhs, out + "/fhs-select.png");
  }
  {
    CBlockMoneyDlg money(&database, screen.chartPanel(), prompter,
                         DataYears(state.settings.dataYear), &screen);
    money.resize(1200, 700);
    ok &= Save(money, out + "/block-money.png");
    // The top-holdings dialog is parented to the block-money dialog and ends with the same block.
    CTopHoldDlg top(&database, prompter, DataYears(state.settings.dataYear), &money);
    ok &= Save(top, out + "/top-holdings.png");
  }
  {
    CBlockProfitDlg profit(&database, screen.chartPanel(), prompter, state.listSort, &screen);
    profit.resize(1200, 700);
    ok &= Save(profit, out + "/block-profit.png");
  }
  {
    CTurnoverChartDlg turnover(screen.panel().resultStocks(), &database, prompter, &screen);
    turnover.stocks().setCurrentRow(0);
    ok &= Save(turnover, out + "/turnover.png");
  }
  state.login.online = online;
  return ok;
}

// The windows that title the data year's years, on the screening that is shown.
bool SaveEraWindows(quillon::AppState& state, quillon::Prompter& prompter,
                    quillon::CMainFrame& frame, const QString& out) {
  using namespace quillon;
  // Every file name carries this year; for data year 2025 the first picture is screening-2025.png.
  const QString year = QString::number(DataYears(state.settings.dataYear).data());
  bool ok = Save(frame, out + "/screening-" + year + ".png");
  frame.view().command(kCommandIndexes);
  ok &= Save(frame, out + "/market-" + year + ".png");
  PriceStore cache(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  CRankSelectDlg rank(state, cache, prompter, HistoryStocks(state));
  rank.stocks().setCurrentRow(0);
  ok &= Save(rank, out + "/strategy-chart-" + year + ".png");
  ok &= SaveYearlyReturns(state, prompter, frame, out + "/yearly-returns-" + year + ".png");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon;
  QApplication application(argc, argv);
  // Era mode needs exactly three arguments with --era last, and a normal run needs exactly two.
  // Any other count prints the usage and exits with 2.
  const bool era = argc == 4 && std::string(argv[3]) == "--era";
  if (argc != 3 && !era) {
    std::cerr << "usage: quillon-screenshots HOME OUTDIR [--era]\n";
    return 2;
  }
  // A profile of its own: the pictures show what a new user sees (no saved column widths).
  QTemporaryDir profile;
  // Settings written during the run go to the temporary profile and vanish with it.
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile.path());
  InstallChineseQtTexts(application);
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  // The windows work on a copy of the home: the import and the studies they show write into it,
  // and the home given stays as it was.
  QTemporaryDir work;
  const std::filesystem::path home = std::filesystem::path(work.path().toStdString()) / "home";
  std::error_code copied;
  // The error_code overload reports a failed copy here instead of throwing, and the run exits with
  // 1.
  std::filesystem::copy(argv[1], home, std::filesystem::copy_options::recursive, copied);
  if (copied) {
    std::cerr << "cannot copy " << argv[1] << ": " << copied.message() << '\n';
    return 1;
  }
  AppState state(home);
  ReadStartupSettings(state);
  ScriptedPrompter prompter;
  AppDatabase database;
  TransportNetwork network;
  MemoryPasswordStore passwords;
  LoginSession session(state, database, prompter, network, passwords,
                       QDir::tempPath().toStdString());

  bool ok = true;
  if (!era) {
    // The login dialog is pictured before EnsureDatabase runs, and it is made at least 420 pixels
    // wide.
    CLoginDlg login(session, state, database, prompter, false);
    login.resize(login.sizeHint().expandedTo(QSize(420, 0)));
    ok &= Save(login, out + "/login.png");
  }
  session.EnsureDatabase();
  if (!era) {
    CApplyAccountDlg account(session.loadAccount(AccountMode::Apply), AccountMode::Apply,
                             [](const AccountForm&) { return false; });
    ok &= Save(account, out + "/apply-account.png");
  }
  const CKestrelView::Panels panels = DesktopPanels({state, prompter, &session, database});
  CMainFrame frame(state, database, prompter, panels);
  frame.resize(1366, 768);
  // The run waits for the start-up worker and lets queued events run, so the panels hold the
  // loaded data before any picture is taken.
  frame.view().startUp();
  frame.view().waitForStartupWorker();
  QApplication::processEvents();
  frame.view().command(kCommandStocks);
  if (!era) ok &= Save(frame, out + "/main-window.png");

  // A screening: all stocks, then ROE(均)>10 and PE<60 at 30, sorted by PE.
  auto* screen = static_cast<CScreenDlg*>(frame.view().panel(kScreeningPanel));
  // The widgets are driven by object name in the order a user would click them, so each handler
  // updates the panel before the next click.
  screen->findChild<QPushButton*>("id1014")->click();
  screen->findChild<QRadioButton*>("id1332")->click();
  screen->findChild<QRadioButton*>("id1085")->click();
  // Emitting the header's sectionClicked signal for column 10 runs whatever sorting is connected
  // to it, as a click on that header would.
  screen->listView(Universe::Stock).horizontalHeader()->sectionClicked(10);
  // An era run stops here, once the screening is set up. It exits with 0 only if every era picture
  // was written.
  if (era) return SaveEraWindows(state, prompter, frame, out) ? 0 : 1;
  ok &= Save(frame, out + "/screening.png");
  // The frame is shrunk to picture the narrower layout, then restored to 1366×768 with events
  // processed before the next pictures.
  frame.resize(1024, 700);
  QApplication::processEvents();
  ok &= Save(frame, out + "/screening-1024.png");
  screen->setResearchToolsShown(true);
  ok &= Save(frame, out + "/screening-research.png");
  screen->setResearchToolsShown(false);
  frame.resize(1366, 768);
  QApplication::processEvents();

  screen->listView(Universe::Stock).selectRow(0);
  screen->listView(Universe::Stock).selectRow(1);
  // The panel's selection is set to rows 0, 1 and 2 directly, on top of the view selections above,
  // before the stocks are added.
  screen->panel().select(Universe::Stock, {0, 1, 2});
  // The date is shifted by the data year's DataYears, and " 15:00:00" is appended to form the
  // timestamp.
  screen->panel().addToOwnStocks(DataYears(state.settings.dataYear).shiftedDate("2012-06-29") +
                                 " 15:00:00");
  screen->findChild<QRadioButton*>("id1090")->click();
  ok &= Save(frame, out + "/own-stocks.png");

  screen->findChild<QRadioButton*>("id1083")->click();
  // setChecked sets the button's state without emitting clicked; the row selection that follows is
  // what the detail window tracks.
  screen->findChild<QPushButton*>("id1118")->setChecked(true);
  screen->listView(Universe::Stock).selectRow(0);
  // With no detail dialog there is no picture, and ok is left as it was.
  if (screen->detailDialog() != nullptr)
    ok &= Save(*screen->detailDialog(), out + "/stock-detail.png");
  frame.view().command(kCommandIndexes);
  ok &= Save(frame, out + "/market.png");
  ok &= SavePositionPanels(frame, out);
  ok &= SaveStatisticsPanel(state, frame, out);
  ok &= SaveFundamentalViews(state, *screen, database, prompter, out);
  ok &= SaveGrowthDialog(state, database, prompter, screen->panel().stockList().rows(), out);
  ok &= SaveResearchWindows(state, prompter, frame, out);
  ok &= SaveScreenBacktest(state, database, prompter, frame, out);
  ok &= SaveDataWindows(frame, database, out);
  // The exit code is 0 only when every save and helper returned true.
  return ok ? 0 : 1;
}
