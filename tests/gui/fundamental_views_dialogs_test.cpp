// The financial statistics panel and the fundamental views of the screening panel on a
// temporary demo home.

#include <QChartView>
#include <QClipboard>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "core/app/cache_rebuild.h"
#include "core/data/cache_files.h"
#include "core/data/stock_fields.h"
#include "core/db/database_opener.h"
#include "demo/demo_home.h"
#include "gui/fundamentals/block_money_dialog.h"
#include "gui/fundamentals/fhs_select_dialog.h"
#include "gui/fundamentals/finance_stat_dialog.h"
#include "gui/fundamentals/fund_hold_dialog.h"
#include "gui/fundamentals/turnover_chart_dialog.h"
#include "gui/screening/screen_dialog.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {

class FundamentalViewsDialogsTest : public QObject {
  Q_OBJECT

  // A demo home of forty stocks, its database open and the user logged in.
  struct Fixture {
    // Members are built in declaration order, so home and state already exist here; settings are
    // read into state before the database is opened at state.home, and the refresh runs on that
    // open database before the login is marked online.
    Fixture() {
      ReadStartupSettings(state);
      database.open(OpenHomeDatabase(state.home, ""));
      RefreshFromServer(database, state, prompter);
      state.login.online = true;
    }
    // Declared before state because state is built from home.path() and members initialize in
    // declaration order.
    test::DemoTempHome home{test::SmallDemo(40, 2, 0)};
    AppState state{home.path()};
    test::RecordingPrompter prompter;
    AppDatabase database;
  };

  static bool StartsWith(const std::string& text, const std::string& start) {
    // rfind starting at position 0 can only match at index 0, so the result is 0 exactly when text
    // begins with start.
    return text.rfind(start, 0) == 0;
  }

 private slots:
  // Runs once before every test slot: QSettings' user-scope INI files go into the temporary
  // profile_ directory, so settings the dialogs write never reach the real user profile.
  void initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  // The panel lists all forty stocks with four blank charts; a code search selects and charts that
  // stock, and a failed search changes nothing; the downside selection opens one list of passing
  // stocks that copies, saves as CSV and adds to the own list.
  void financialStatisticsChartsAndTheVarianceSelection() {
    Fixture f;
    CFinanceStatDlg panel(f.state, f.prompter);
    panel.show();
    QCOMPARE(panel.stocks().count(), 40);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(panel.chart(i).emptyText(), QString("请选择股票"));  // each says why it is blank
    }
    // The first six bytes of row 5's code field are the search text, so the search is expected to
    // land on row 5.
    const QString code = QString::fromUtf8(f.state.tables.stockTable[5][0].data(), 6);
    panel.findChild<QLineEdit*>("search")->setText(code);
    panel.query();
    QCOMPARE(panel.stocks().currentRow(), 5);
    QTest::keySequence(&panel.stocks(), QKeySequence::Copy);  // the found stock, code and name
    QVERIFY(QApplication::clipboard()->text().startsWith(code + "\t"));
    CChartControl& roe = panel.chart(0);
    // The ROE chart has six rows; rowLabel(6) on a six-row chart means rows are addressed from 1,
    // and the last row is the data year.
    QCOMPARE(roe.rowCount(), 6);
    QCOMPARE(roe.columnCount(), 4);
    QVERIFY(roe.title().startsWith(code));
    QCOMPARE(roe.rowLabel(6), QString::number(f.state.settings.dataYear));
    QCOMPARE(panel.chart(2).columnCount(), 3);  // PE: no lower bound

    QCOMPARE(roe.chartType(), CChartControl::Type::Line);
    // A click on the chart's view toggles that chart alone from line to bar.
    QTest::mouseClick(roe.findChild<QChartView*>()->viewport(), Qt::LeftButton);
    QCOMPARE(roe.chartType(), CChartControl::Type::Bar);
    // Choosing type2 is expected to turn only chart 3 into a pie; chart 1 keeps its line.
    panel.findChild<QRadioButton*>("type2")->click();                 // 大饼
    QCOMPARE(panel.chart(1).chartType(), CChartControl::Type::Line);  // 毛利率 keeps its type
    QCOMPARE(panel.chart(3).chartType(), CChartControl::Type::Pie);

    // A search without a match leaves the charts.
    panel.findChild<QLineEdit*>("search")->setText("没有这只股票");
    panel.query();
    QVERIFY(roe.title().startsWith(code));

    panel.findChild<QCheckBox*>("downside")->setChecked(true);
    // The message count is taken before the click, so any box the selection raised would show up
    // in the comparison below.
    const std::size_t messages = f.prompter.messages.size();
    panel.findChild<QPushButton*>("select")->click();
    QCOMPARE(f.prompter.messages.size(), messages);  // one list, one count: no second box
    QVERIFY(panel.passingDialog()->isVisible());
    const int passing = panel.passingList()->count();
    QCOMPARE(panel.passingDialog()->windowTitle(), QString("符合目标: %1").arg(passing));
    // More than one passing stock makes the later copy and CSV checks cover several rows.
    QVERIFY(passing > 1);
    {
      // Every selected row is copied, a column a field; the CSV has its captions.
      CTextListBox& list = *panel.passingList();
      list.setFocus();
      QTest::keySequence(&list, QKeySequence::SelectAll);
      QTest::keySequence(&list, QKeySequence::Copy);
      // SkipEmptyParts drops the empty piece after the final newline, so the piece count equals
      // the copied rows.
      const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
      QCOMPARE(copied.size(), passing);
      // Two tab-separated fields per row, the first beginning with the first six characters of the
      // item text.
      QCOMPARE(copied.front().split('\t').size(), 2);
      QVERIFY(copied.front().startsWith(list.item(0)->text().left(6) + "\t"));
      const QString csv = QString::fromStdString((f.home.path() / "passing.csv").string());
      QVERIFY(list.saveCsv(csv));
      // The saved CSV starts with a byte-order mark, then the caption row ending in CRLF.
      QVERIFY(
          QString::fromStdString(f.home.readFile("passing.csv")).startsWith("\uFEFF代码,名称\r\n"));
    }
    if (passing > 0) {
      // addOwn is expected to put every passing stock into the own list, one entry each.
      panel.passingDialog()->findChild<QPushButton*>("addOwn")->click();
      QCOMPARE(f.state.tables.ownStockList.size(), static_cast<std::size_t>(passing));
    }
  }

  // A growth button narrows the holdings list; a double-click on the dialog restores every row and
  // unchecks the group; after accept, codes() holds the rows the filter left.
  void holdingsNarrowAndHandTheirCodesBack() {
    Fixture f;
    CFundHoldDlg dialog(f.database, f.prompter, f.state.listSort, DataYears(DataYears::kDefault));
    dialog.show();
    const int all = dialog.list().model().rowCount();
    QVERIFY(all > 5);
    dialog.growth().button(0)->click();
    const int grown = dialog.list().model().rowCount();
    QVERIFY(grown < all);
    // The double-click goes to the dialog itself at (2, 2), not to the list.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &click);
    QCOMPARE(dialog.list().model().rowCount(), all);
    QVERIFY(dialog.growth().checkedButton() == nullptr);
    dialog.growth().button(0)->click();
    dialog.accept();
    // The same filter as before gives the same row count, so codes() must match grown.
    QCOMPARE(dialog.codes().size(), static_cast<std::size_t>(grown));
  }

  void theFhsSelectionBorrowsTheScreeningCharts() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    screen.show();
    // After id1014, the stock list's first column gives the codes handed to the selection.
    screen.findChild<QPushButton*>("id1014")->click();
    std::vector<std::string> codes;
    for (const Row& row : screen.panel().stockList().rows()) codes.emplace_back(row[0]);
    CChartPanel& charts = screen.chartPanel();
    {
      // Scoped so the dialog is destroyed before the checks that the chart panel is back under the
      // screen and hidden.
      CFhsSelectDlg dialog(DataFilePath(f.home.path(), kFhsFile), codes, f.state.tables.stockTable,
                           charts, f.prompter, &screen);
      dialog.show();
      QVERIFY(charts.parentWidget() != &screen);
      // No results until a value changes or start is clicked; setting fhsRise to 0 is the first
      // run.
      QCOMPARE(dialog.results().count(), 0);  // empty until the selection first runs
      dialog.fhsRise().setValue(0);           // every change runs it
      const int atZero = dialog.results().count();
      QVERIFY(atZero > 0);
      // start reruns the same settings, so the count stays atZero and the count text shows the
      // same number.
      dialog.findChild<QPushButton*>("start")->click();
      QCOMPARE(dialog.results().count(), atZero);
      QCOMPARE(dialog.countText(), QString::number(atZero));
      dialog.fhsRise().setValue(100);  // once run, every change runs again
      QVERIFY(dialog.results().count() < atZero || atZero == 0);
      dialog.fhsRise().setValue(0);
      // With fhsRise back at 0, raising priceRise to 100 is expected to give at least as many
      // results as before.
      dialog.priceRise().setValue(100);
      QVERIFY(dialog.results().count() >= atZero);
      dialog.results().setCurrentRow(0);
      // Selecting a result fills the borrowed panel's first chart, so its title is no longer
      // empty.
      QVERIFY(!charts.first().title().isEmpty());
    }
    QCOMPARE(charts.parentWidget(), &screen);
    QVERIFY(!charts.isVisible());
  }

  void sectorRankingsAndTheTopHoldingsNeedTheServer() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    {
      // With a database the sector dialog has groups and a ten-row chart whose title begins with
      // the highest-amount prefix.
      CBlockMoneyDlg money(&f.database, screen.chartPanel(), f.prompter,
                           DataYears(DataYears::kDefault), &screen);
      QVERIFY(money.groups().count() > 0);
      QCOMPARE(money.chart().rowCount(), 10);
      QVERIFY(money.chart().title().startsWith("最高金额-"));
      // Switching group and ranking still gives ten rows.
      money.groupRadios().button(1)->click();
      money.rankingRadios().button(3)->click();
      QCOMPARE(money.chart().rowCount(), 10);
      CTopHoldDlg top(&f.database, f.prompter, DataYears(DataYears::kDefault), &money);
      QVERIFY(top.chart().rowCount() > 0);
      // Cell (1, 1) of the top-holdings chart is expected to be exactly 100.
      QCOMPARE(top.chart().data(1, 1), std::optional<double>(100.0));
      top.show();
      // The scroll range is 5000 before and after widening to 1600; processEvents lets the resize
      // take effect before the second check.
      QCOMPARE(top.scroller().horizontalScrollBar()->maximum(), 5000);
      top.resize(1600, 520);
      QApplication::processEvents();
      QCOMPARE(top.scroller().horizontalScrollBar()->maximum(), 5000);
    }
    // A null database gives no groups and an empty chart rather than an error.
    CBlockMoneyDlg offline(nullptr, screen.chartPanel(), f.prompter, DataYears(DataYears::kDefault),
                           &screen);
    QCOMPARE(offline.groups().count(), 0);
    QCOMPARE(offline.chart().rowCount(), 0);
    CBlockProfitDlg profit(&f.database, screen.chartPanel(), f.prompter, f.state.listSort, &screen);
    QVERIFY(profit.groups().count() > 0);
    // The profit list has five columns.
    QCOMPARE(profit.profits().model().columnCount(), 5);
  }

  void theTurnoverOfAStockInTwentyPoints() {
    Fixture f;
    // Selecting row 0 fills a 20 × 7 chart; data(20, 7) is its last cell, addressed from 1, and no
    // message is raised on the way.
    CTurnoverChartDlg dialog(StockRefsOf(f.state.tables.stockTable, f.prompter), &f.database,
                             f.prompter);
    dialog.stocks().setCurrentRow(0);
    QCOMPARE(dialog.chart().rowCount(), 20);
    QCOMPARE(dialog.chart().columnCount(), 7);
    QVERIFY(dialog.chart().data(20, 7).has_value());
    QVERIFY(f.prompter.messages.empty());
  }

  void theFieldExportWritesTheStockList() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    // id1014 fills the stock list and id1498 exports it; the last message begins with the export
    // count prefix and the export folder must exist and hold at least one file.
    screen.findChild<QPushButton*>("id1014")->click();
    screen.findChild<QPushButton*>("id1498")->click();
    QVERIFY(StartsWith(f.prompter.messages.back(), "导出了 "));
    QVERIFY(std::filesystem::exists(f.home.path() / "export"));
    QVERIFY(!std::filesystem::is_empty(f.home.path() / "export"));
  }

 private:
  // Lives as long as the test object, so the settings path set in initTestCase stays valid for
  // every slot.
  QTemporaryDir profile_;
};

}  // namespace quillon

QTEST_MAIN(quillon::FundamentalViewsDialogsTest)
#include "fundamental_views_dialogs_test.moc"
