// The growth dialog and its code and date dialog on a temporary demo home.

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QtTest>

#include "core/app/cache_rebuild.h"
#include "core/data/stock_fields.h"
#include "core/db/database_opener.h"
#include "demo/demo_home.h"
#include "gui/screening/screen_backtest_dialog.h"
#include "gui/screening/screen_dialog.h"
#include "gui/studies/buy_detail_dialog.h"
#include "gui/studies/rank_select_dialog.h"
#include "gui/studies/rotation_months_dialog.h"
#include "gui/studies/trend_track_dialog.h"
#include "gui/studies/week52_top_dialog.h"
#include "gui/ui/text_result_dialog.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {

class StudiesDialogsTest : public QObject {
  Q_OBJECT

  // A demo home of twelve stocks, two with terminal files, and its database open.
  struct Fixture {
    // The settings are read before the database opens, and the refresh runs against the open
    // database. The terminal folders are then read again from the home.
    Fixture() {
      ReadStartupSettings(state);
      database.open(OpenHomeDatabase(state.home, ""));
      RefreshFromServer(database, state, prompter);
      folders = state.home.terminal();
    }

    std::unique_ptr<CWeek52TopDlg> dialog() {
      // Each call builds a new growth dialog. It is given the database, price store, home path and
      // prompter as Services, plus names and references made from the stock table.
      return std::make_unique<CWeek52TopDlg>(
          Week52TopPanel::Services{database, cache, home.path(), prompter},
          StockNamesOf(state.tables.stockTable, prompter),
          StockRefsOf(state.tables.stockTable, prompter));
    }

    // Runs a query and returns the text of column 0 of its current row, closing the recordset
    // first. Used for single-count checks.
    std::string scalar(const std::string& sql) {
      Recordset rows = database.query(sql);
      const std::string value = rows.text(0);
      rows.close();
      return value;
    }

    test::DemoTempHome home{test::SmallDemo(12, 2, 0)};
    AppState state{home.path()};
    test::RecordingPrompter prompter;
    AppDatabase database;
    TerminalFolders folders = state.home.terminal();
    // Members are built in declaration order, so the price store comes after the folders it is
    // given and after the state whose home names its file.
    PriceStore cache{state.home.dataFile(kPriceStoreFileName), folders};
  };

  // Collects every row's text in order, so a whole list can be compared or its last entry checked.
  static QStringList Texts(const CTextListBox& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
    return texts;
  }

 private slots:
  void initTestCase() {
    // Sends the settings of every case to the temporary profile instead of the real user profile.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  // Without the server database a tool that needs it cannot be opened, by its button or
  // otherwise; every other tool can.
  void withoutALoginTheToolsOfTheServerStayShut() {
    Fixture f;
    // The last argument is the server database: null for the offline panel, the open one for the
    // online panel.
    CScreenDlg offline(f.state, f.prompter, f.state.listSort, nullptr, nullptr);
    CScreenDlg online(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    for (const auto* tools : {&StudyTools(), &FundamentalTools()}) {
      for (const ResearchTool& tool : *tools) {
        // Each tool's button carries the tool's id as its object name. Offline, a button is
        // enabled exactly when the tool does not need a login; online, every button is enabled.
        QCOMPARE(offline.findChild<QPushButton*>(tool.id)->isEnabled(), !tool.needsLogin);
        QVERIFY(online.findChild<QPushButton*>(tool.id)->isEnabled());
      }
    }
    QVERIFY(!offline.findChild<QPushButton*>("id1548")->isEnabled());  // 修改密码
    bool opened = false;
    // If runTool opened a modal dialog, that dialog's nested loop would run this zero-delay timer,
    // which records it and closes it. With the tool shut, no modal exists and opened stays false.
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = true;
        modal->close();
      }
    });
    // Calling runTool directly goes around the disabled button, so the check covers the tool
    // itself.
    offline.runTool(StudyTools().front());  // 52WeekTop
    // Lets the timer fire in case runTool returned without opening anything.
    QApplication::processEvents();
    QVERIFY(!opened);
  }

  void theListsShowTheHandedRowsAndTheRecord() {
    Fixture f;
    auto dialog = f.dialog();
    // Thirteen entries, with the index entry first.
    QCOMPARE(dialog->stocks().count(), 13);
    QCOMPARE(dialog->stocks().item(0)->text(), QString("999999-上证指数"));
    QCOMPARE(dialog->bought().count(), 2);
    QCOMPARE(dialog->sold().count(), 1);
    QCOMPARE(dialog->tracked().count(), 1);
    // The record's year and month spin boxes start at 2013 and 2.
    QCOMPARE(dialog->findChild<QSpinBox*>("id1144")->value(), 2013);
    QCOMPARE(dialog->findChild<QSpinBox*>("id1145")->value(), 2);
    QVERIFY(dialog->findChild<QRadioButton*>("id1334")->isChecked());

    // Choosing a stock shows its shareholder counts: 16 quarters, all but the oldest.
    dialog->stocks().setCurrentRow(1);
    QCOMPARE(dialog->holders().count(), 15);
    QVERIFY(dialog->holders().item(0)->text().startsWith("2012-12-31 "));

    // Ctrl+C copies the chosen entry, its code and name in columns.
    QTest::keyClick(&dialog->stocks(), Qt::Key_C, Qt::ControlModifier);
    // Character 6 of an entry, the separator after its six-digit code, becomes a tab, and a
    // newline ends the copy.
    QCOMPARE(QApplication::clipboard()->text(),
             dialog->stocks().item(1)->text().replace(6, 1, '\t') + "\n");
  }

  void buttonsChangeTheRecordThroughTheCodeAndDateDialog() {
    Fixture f;
    auto dialog = f.dialog();
    const QString code = dialog->stocks().item(3)->text().left(6);
    // The hook stands in for the code and date dialog. Asked as editable (a buy), it returns item
    // 3's code and 2013-01-04. Asked as locked (a sell), it gives an empty code and the date
    // 2013-02-01.
    dialog->setAskBuyDetail([&](const BuyDetail&, bool editable) {
      return editable ? std::optional<BuyDetail>({code.toStdString(), "2013-01-04"})
                      : std::optional<BuyDetail>({"", "2013-02-01"});
    });
    dialog->findChild<QPushButton*>("id1571")->click();
    QCOMPARE(dialog->bought().count(), 3);
    // A bought entry reads as code, dash, name and date, so it starts with the code and ends with
    // the chosen date.
    QVERIFY(Texts(dialog->bought()).last().startsWith(code + "-"));
    QVERIFY(Texts(dialog->bought()).last().endsWith(" 2013-01-04"));

    dialog->bought().setCurrentRow(2);
    // Selling bought row 2 moves it to the sold list with the hook's date, after a continue
    // question.
    dialog->findChild<QPushButton*>("id1573")->click();  // sell
    QCOMPARE(dialog->bought().count(), 2);
    QCOMPARE(dialog->sold().count(), 2);
    QVERIFY(Texts(dialog->sold()).last().endsWith(" 2013-02-01"));
    QVERIFY(f.prompter.questions.back() == "确认: 是否继续?");

    // A deleted entry leaves nothing chosen: a second 删除 removes nothing.
    dialog->bought().setCurrentRow(0);
    dialog->findChild<QPushButton*>("id1572")->click();
    QCOMPARE(dialog->bought().count(), 1);
    // After a deletion selectedIndex is empty, so the second click finds nothing to remove and the
    // count stays at one.
    QVERIFY(!dialog->bought().selectedIndex());
    dialog->findChild<QPushButton*>("id1572")->click();
    QCOMPARE(dialog->bought().count(), 1);
  }

  void aBuilderLeavesTheDialogOpenWithItsPicks() {
    Fixture f;
    auto dialog = f.dialog();
    dialog->show();
    // The builder writes the growth table; 999999 alone gets 60 rows. The dialog stays open with
    // checkbox id1121 ticked.
    dialog->findChild<QPushButton*>("id1506")->click();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QCheckBox*>("id1121")->isChecked());
    // rfind from position 0 returning 0 is a prefix test on the last message.
    QVERIFY(f.prompter.messages.back().rfind("月度增长已更新: 写入 ", 0) == 0);
    QVERIFY(std::stoi(f.scalar("select count(*) from Week52Top where code='999999'")) == 60);

    // A descode row for 600000 in 2012-06 is inserted by hand, with values bound in placeholder
    // order, so loading that month finds exactly one pick.
    f.database.execute("insert into descode(code,year,month,timestamp) values(?,?,?,?)",
                       {std::string("600000"), std::int64_t{2012}, std::int64_t{6},
                        std::string("20120701090000")});
    dialog->findChild<QSpinBox*>("id1144")->setValue(2012);
    dialog->findChild<QSpinBox*>("id1145")->setValue(6);
    dialog->findChild<QPushButton*>("id1502")->click();  // 载入
    QCOMPARE(Texts(dialog->picks()), QStringList{"600000"});
    QCOMPARE(dialog->findChild<QLabel*>("id1135")->text(), QString("数量:1"));
    // A pick copies as its code, name and state, a column each.
    QTest::keyClick(&dialog->picks(), Qt::Key_C, Qt::ControlModifier);
    // Three tab-separated fields: code, name and state.
    QCOMPARE(QApplication::clipboard()->text().split('\t').size(), 3);
    QVERIFY(QApplication::clipboard()->text().startsWith("600000\t"));
  }

  void theCodeDialogWantsSixDigits() {
    // An empty code with editing allowed, so the OK button starts disabled.
    CBuyDetailDlg detail({"", "2012-03-05"}, true);
    auto* ok = detail.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(&detail.code(), "60003x6");
    // The letter x is dropped from the typed text, leaving the six digits 600036.
    QCOMPARE(detail.code().text(), QString("600036"));
    QVERIFY(ok->isEnabled());
    // The date passed in is handed back unchanged.
    QCOMPARE(detail.detail().date, std::string("2012-03-05"));
    CBuyDetailDlg locked({"600000", "2012-03-05"}, false);
    // With editing off, the code field is disabled.
    QVERIFY(!locked.code().isEnabled());
  }

  void theScreeningPanelHandsItsResultRows() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    screen.show();
    screen.findChild<QPushButton*>("id1014")->click();  // every stock
    auto* growth = screen.findChild<QPushButton*>("id1547");
    // Growth is a research tool, hidden until research tools are shown.
    QVERIFY(!growth->isVisible());  // a research tool
    screen.setResearchToolsShown(true);
    QVERIFY(growth->isVisible());
    int shown = -1;
    // Once the price store's look at its sources has gone and the dialog is up.
    auto* poll = new QTimer(&screen);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* dialog = qobject_cast<CWeek52TopDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll->stop();
      shown = dialog->stocks().count();
      dialog->reject();
    });
    poll->start(10);
    growth->click();
    // Still -1 would mean the dialog never came up.
    QCOMPARE(shown, 13);
  }

  // 筛选回测 replays the panel's criteria: the years a criterion lacks data for are said and
  // left out of the charts; the compound value chains the screened years.
  void theScreenBacktestReplaysThePanelsCriteria() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    screen.show();
    screen.findChild<QRadioButton*>("id1332")->click();  // ROE(均)>10: reads four years back
    screen.setResearchToolsShown(true);
    // The values are copied out inside the poll, because the dialog is gone once it is rejected.
    int years = 0, charted = 0;
    QString skipped, summary, criteria, firstLabel;
    double chained = 0, product = 1;
    // Once the replay's progress has gone and the window is up.
    auto* poll = new QTimer(&screen);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* dialog = qobject_cast<CScreenBacktestDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll->stop();
      years = dialog->list().model().rowCount();
      skipped = dialog->list().model().index(0, 9).data().toString();
      charted = dialog->returns().rowCount();
      // Returns rows are 1-based. Each percentage r multiplies the product by 1 + r/100; for
      // example, 10 and -5 give 1.10 × 0.95 = 1.045. The compound series' last row must equal that
      // product.
      for (int row = 1; row <= charted; ++row) {
        product *= 1 + dialog->returns().data(row, 1).value_or(0) / 100;
      }
      chained = dialog->compound().data(charted, 1).value_or(0);
      summary = dialog->summary();
      criteria = dialog->criteria();
      firstLabel = dialog->returns().title();
      dialog->reject();
    });
    poll->start(20);
    screen.findChild<QPushButton*>("screenBacktest")->click();
    // One list row per screened year.
    QCOMPARE(years, 7);  // 2005 … 2011
    // Column 9 of the first row names the years this criterion needs.
    QVERIFY2(skipped.contains("ROE(均)>10 要读 2001 到 2005 年的数据"), qPrintable(skipped));
    // Two of the seven years drop out of the charts for lack of data.
    QCOMPARE(charted, 5);  // 2007 … 2011
    QVERIFY(std::abs(chained - product) < 1e-9);
    QVERIFY2(summary.contains("幸存者偏差"), qPrintable(summary));
    // What was replayed, and when each screen was held.
    QVERIFY2(criteria.startsWith("条件: ROE(均) ≥ 10"), qPrintable(criteria));
    QVERIFY2(firstLabel.contains("2007 年的筛选持有于 2008-05"), qPrintable(firstLabel));
  }

  void theResearchButtonsWriteTheirFiles() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, &f.database);
    screen.show();
    screen.findChild<QPushButton*>("id1014")->click();  // every stock
    screen.setResearchToolsShown(true);
    // The histogram backtest of the selected row (the first stock has terminal files).
    screen.listView(Universe::Stock).selectRow(0);
    // The code of the first listed stock, whose backtest file name is checked next.
    const std::string code(screen.panel().stockList().rows()[0][0]);
    screen.findChild<QPushButton*>("id1028")->click();
    // The histogram backtest writes code-backtest.txt in the home and opens it through the
    // prompter.
    QCOMPARE(f.prompter.opened.back(), (f.home.path() / (code + "-backtest.txt")).string());
    // The breakout study writes log3 and shows its summary and log inside the program; the
    // window stays.
    screen.findChild<QPushButton*>("id1027")->click();
    auto* shown = screen.findChild<CTextResultDlg*>("textResult");
    QVERIFY(shown != nullptr && shown->isVisible());
    // The result window is a child of the screening panel named textResult, showing log3/log.txt.
    QCOMPARE(shown->path().toStdString(), (f.home.path() / "log3" / "log.txt").string());
    QVERIFY2(shown->findChild<QLabel*>("summary") != nullptr, "the summary leads");
    QVERIFY(screen.isVisible());
    // The study also leaves target.txt beside the log.
    QVERIFY(std::filesystem::exists(f.home.path() / "log3" / "target.txt"));
  }

  // The rotation's answer is a list of its months with the year's growth below, not raw lines.
  void theRotationShowsItsMonthsAsAList() {
    RotationResult result;
    result.completed = true;
    // Each month is year, month and growth as a fraction. 0.0465 shows in column 2 as 4.65, and
    // the total 0.0339 as 3.39%.
    result.months = {{2012, 1, 0.0465}, {2012, 2, -0.012}};
    result.total = 0.0339;
    test::RecordingPrompter prompter;
    CRotationMonthsDlg dialog(result, 2012, prompter);
    QCOMPARE(dialog.list().model().rowCount(), 2);
    QCOMPARE(dialog.list().model().index(0, 2).data().toString(), QString("4.65"));
    QCOMPARE(dialog.list().model().headerData(2, Qt::Horizontal).toString(), QString("当月增长%"));
    QCOMPARE(dialog.total(), QString("合计: 3.39%"));
    // The result names no journal file, so no journal button is made.
    QVERIFY(dialog.findChild<QPushButton*>("journal") == nullptr);  // no journal was written
  }

  void theChartKeepsWhatItIsFilledWith() {
    CChartControl chart;
    chart.setChartType(CChartControl::Type::Line);
    chart.setColumnCount(2);
    chart.setColumn(2);
    chart.setColumnLabel("策略收益");
    chart.setRowCount(3);
    chart.setRow(2);
    chart.setRowLabel("2006-9");
    // Rows and columns count from 1, so with two columns and three rows (2, 2) is the last column
    // of row 2.
    chart.setData(2, 2, 0.123456789);
    // The fourth argument marks the point as null, so data returns an empty optional for it.
    chart.setData(3, 1, 1.0, true);
    chart.setTitle("999999-上证指数");
    chart.refresh();
    QCOMPARE(chart.rowCount(), 3);
    QCOMPARE(chart.rowLabel(2), QString("2006-9"));
    QCOMPARE(chart.data(2, 2).value_or(0), 0.123456789);
    QVERIFY(!chart.data(3, 1));  // a null point
    // Row 4 is past the three set rows, so there is no value there.
    QVERIFY(!chart.data(4, 1));  // outside the grid
    // The point text joins the row label, column label and value to six significant digits:
    // 0.123456789 becomes 0.123457.
    QCOMPARE(chart.pointText(2, 2), QString("2006-9, 策略收益: 0.123457"));
    for (const auto type :
         {CChartControl::Type::Bar, CChartControl::Type::Pie, CChartControl::Type::Line}) {
      chart.setChartType(type);
      chart.refresh();  // every type draws the same grid without a fault
    }
    QTemporaryDir folder;
    QVERIFY(chart.savePng(folder.path() + "/chart.png"));
    // A non-empty file shows that the PNG was really written.
    QVERIFY(QFileInfo(folder.path() + "/chart.png").size() > 0);
  }

  void theStrategyChartAndTheYearlyReturns() {
    Fixture f;
    // The index plus a stock whose export file does not exist.
    CRankSelectDlg rank(f.state, f.cache, f.prompter, {kIndexStock, {"600002", "无文件"}});
    rank.stocks().setCurrentRow(0);
    // Choosing a row also makes it the program's current code.
    QCOMPARE(f.state.currentCode, std::string("999999"));
    QCOMPARE(rank.chart().title(), QString("999999-上证指数"));
    // One row per year from 2005 to 2012, each labelled with its year first.
    QCOMPARE(rank.chart().rowCount(), 8);  // 2005 to 2012
    QVERIFY(rank.chart().rowLabel(1).startsWith("2005-"));
    rank.findChild<QPushButton*>("id1498")->click();
    // The export button opens the index's text file in the home through the prompter.
    QCOMPARE(f.prompter.opened.back(), (f.home.path() / "999999.txt").string());
    rank.stocks().setCurrentRow(1);  // no export: no rows, nothing said
    QCOMPARE(rank.chart().rowCount(), 0);

    SilentProgress silent;
    const DataYears years(DataYears::kDefault);
    // The name holds a comma and quotes, so CSV quoting is exercised when the list is saved.
    CTrendTrackDlg trend(
        YearlyReturns({kIndexStock, {"600002", "无,\"文件\""}}, f.cache, f.prompter, silent, years),
        years, f.state.listSort);
    auto& model = trend.list().model();
    QCOMPARE(model.rowCount(), 3);
    // Code and name, then one column per year from 2003: thirteen columns in all.
    QCOMPARE(model.columnCount(), 13);
    // Row 2 is the average row, taken over one stock.
    QCOMPARE(model.index(2, 1).data().toString(), QString("平均(1只)"));
    // The stock without a file is reported as an error that starts with the not-found text.
    QVERIFY(f.prompter.errors.back().rfind("文件未找到", 0) == 0);
    // Ctrl+C copies the chosen row under the column titles.
    trend.list().selectRow(0);
    QTest::keyClick(&trend.list(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QVERIFY(lines[0].startsWith("代码\t名称\t2003\t"));
    QVERIFY(lines[1].startsWith("999999\t上证指数\t"));
    // Saved as CSV: quoted where a name needs it, CRLF line ends, a byte order mark first.
    QTemporaryDir folder;
    QVERIFY(trend.list().saveCsv(folder.path() + "/trend.csv"));
    QFile csv(folder.path() + "/trend.csv");
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF代码,名称,2003,"));
    // The quoted name doubles its inner quotes, becoming "无,""文件""", and the missing yearly values
    // leave empty fields after it.
    QVERIFY(bytes.contains("\r\n600002,\"无,\"\"文件\"\"\",,"));
  }

 private:
  // Holds the settings directory for every case of this run.
  QTemporaryDir profile_;
};

}  // namespace quillon

// QTEST_MAIN creates the QApplication that the dialogs, clipboard and timers need, then runs every
// private slot.
QTEST_MAIN(quillon::StudiesDialogsTest)
#include "studies_dialogs_test.moc"
