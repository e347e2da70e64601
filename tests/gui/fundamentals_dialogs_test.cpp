// The stock detail, market valuation and diary windows on a temporary demo home.

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "core/app/cache_rebuild.h"
#include "core/data/cache_files.h"
#include "core/data/hand_over.h"
#include "core/db/database_opener.h"
#include "demo/demo_home.h"
#include "gui/fundamentals/market_avg_dialog.h"
#include "gui/screening/screen_dialog.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {

class FundamentalsDialogsTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // The database is local to the constructor and goes away once the refresh has filled state, so
    // these tests build their dialogs without one and pass nullptr to the screen.
    Fixture() {
      ReadStartupSettings(state);
      AppDatabase database;
      database.open(OpenHomeDatabase(state.home, ""));
      RefreshFromServer(database, state, prompter);
    }
    // Twelve stocks, so the stock list's last row is 11.
    test::DemoTempHome home{test::SmallDemo(12)};
    AppState state{home.path()};
    test::RecordingPrompter prompter;
  };

  static QString Code(CReportListView& list, int row) {
    // The display text of column 0, the code, for the given row.
    return list.model().index(row, 0).data().toString();
  }

 private slots:
  void initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  void detailFollowsTheListAndTheArrows() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, nullptr);
    screen.show();
    screen.findChild<QPushButton*>("id1014")->click();
    auto& stocks = screen.listView(Universe::Stock);
    // Checking id1118 turns the detail window on; selecting row 3 then opens it for that stock.
    screen.findChild<QPushButton*>("id1118")->setChecked(true);
    stocks.selectRow(3);
    CStockDetailDlg* detail = screen.detailDialog();
    QVERIFY(detail != nullptr);
    QVERIFY(detail->windowTitle().contains(Code(stocks, 3)));
    // 31 rows, and the first data column is headed with the data year 2012.
    QCOMPARE(detail->list().model().rowCount(), 31);
    QCOMPARE(detail->list().model().headerData(1, Qt::Horizontal).toString(), QString("2012"));

    // The first arrow shows row 0 of the list; Left from there wraps to the last row.
    QTest::keyClick(&detail->list(), Qt::Key_Right);
    QVERIFY(detail->windowTitle().contains(Code(stocks, 0)));
    QTest::keyClick(&detail->list(), Qt::Key_Left);
    QVERIFY(detail->windowTitle().contains(Code(stocks, 11)));
    QCOMPARE(stocks.selectedRowIndexes(), std::vector<std::size_t>{3});  // the list keeps its own

    detail->list().selectRow(0);
    QTest::keyClick(&detail->list(), Qt::Key_Up);  // wraps to the last row
    QCOMPARE(detail->list().selectedRowIndexes(), std::vector<std::size_t>{30});
    // Down from the last row wraps back to row 0.
    QTest::keyClick(&detail->list(), Qt::Key_Down);
    QCOMPARE(detail->list().selectedRowIndexes(), std::vector<std::size_t>{0});

    // Column 1 fits its figures at 800 wide, grows to at least 125 at 1200, and returns to the
    // fitted width when narrowed again, so the widening does not stick.
    detail->resize(800, 500);
    const int fitted = detail->list().columnWidth(1);  // fitted to the figures, at least 100
    QVERIFY(fitted >= 100);
    detail->resize(1200, 500);
    QCOMPARE(detail->list().columnWidth(1), std::max(125, fitted));
    detail->resize(800, 500);
    QCOMPARE(detail->list().columnWidth(1), fitted);
    // Unchecking id1118 hides the detail window.
    screen.findChild<QPushButton*>("id1118")->setChecked(false);
    QVERIFY(!detail->isVisible());
  }

  void marketRowsByIndicatorAndIndex() {
    Fixture f;
    CMarketAvgDlg market(f.state.tables, f.state.locks, f.state.settings.dataYear, f.state.listSort,
                         f.prompter);
    market.show();
    // Twelve rows are expected, three of them computed from the stocks rather than read.
    QCOMPARE(market.list().model().rowCount(), 12);  // with the three computed from the stocks
    QCOMPARE(market.countText(), QString("数量:12"));
    QCOMPARE(market.list().model().headerData(3, Qt::Horizontal).toString(), QString("2012"));
    // indicator2 with index5 leaves one row, labelled by the index name and pb; index7 gives the
    // computed all-stocks row.
    market.findChild<QRadioButton*>("indicator2")->click();
    market.findChild<QRadioButton*>("index5")->click();
    QCOMPARE(market.list().model().rowCount(), 1);
    QCOMPARE(market.list().model().index(0, 0).data().toString(), QString("深证成指     pb"));
    QCOMPARE(market.countText(), QString("数量:1"));
    market.findChild<QRadioButton*>("index7")->click();
    QCOMPARE(market.list().model().rowCount(), 1);
    QCOMPARE(market.list().model().index(0, 0).data().toString(), QString("全部股票(计算) pb"));
    // Back to index0 so the row check after the takeover reads the full list.
    market.findChild<QRadioButton*>("index0")->click();

    // Nine staging rows of thirteen cells, each "1.00"; takeOverNewData(2025) moves them in, heads
    // column 3 with the new year and flashes exactly one notice.
    f.state.tables.stagingMarket = Table(9, Row(13, "1.00"));
    market.takeOverNewData(2025);
    QCOMPARE(market.list().model().headerData(3, Qt::Horizontal).toString(), QString("2025"));
    QCOMPARE(f.prompter.flashes, std::vector<std::string>{"数据已从服务器更新."});
    QCOMPARE(market.list().model().index(0, 1).data().toString(), QString("1.00"));
  }

  void diaryKeepsOneNoteADay() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, nullptr);
    screen.findChild<QPushButton*>("id1016")->click();
    CDiaryDlg* diary = screen.diaryDialog();
    QVERIFY(diary != nullptr && diary->isVisible());
    diary->date().setDate(QDate(2012, 3, 5));
    diary->note().setPlainText("买入招商银行\n仓位三成");
    // The second note is typed while the date is still 2012-03-05, but the date changes to
    // 2012-03-06 before saving, so it is saved under the new day and two days are listed.
    diary->save();
    diary->note().setPlainText("卖出");
    diary->date().setDate(QDate(2012, 3, 6));
    diary->save();
    QCOMPARE(diary->days().count(), 2);
    // 22 bytes: six and four Chinese characters at two GBK bytes each give 20, plus 2 for the CRLF
    // that replaces the newline.
    QCOMPARE(f.home.readFile("Diary/2012-03-05.day").size(), std::size_t{22});  // GBK, "\r\n"
    diary->days().setCurrentRow(0);
    QCOMPARE(diary->note().toPlainText(), QString("买入招商银行\n仓位三成"));
    QCOMPARE(diary->date().date(), QDate(2012, 3, 5));
    // Removing asks first; the count falling to 1 shows the answer led to the deletion.
    diary->removeSelected();
    QCOMPARE(f.prompter.questions.back(), std::string("确认: 提醒!!! 是否删除?"));
    QCOMPARE(diary->days().count(), 1);
    QCOMPARE(diary->note().toPlainText(),
             QString("买入招商银行\n仓位三成"));  // the field keeps its text
    // id1016 toggles the diary, so the second click hides it.
    screen.findChild<QPushButton*>("id1016")->click();
    QVERIFY(!diary->isVisible());

    // Giving the day list the focus loads nothing: only a day the user picks is loaded.
    screen.findChild<QPushButton*>("id1016")->click();
    QVERIFY(diary->isVisible());
    QVERIFY(!diary->testAttribute(Qt::WA_QuitOnClose));  // the main window's close ends all
    diary->days().clearSelection();
    diary->note().setPlainText("");
    diary->days().setFocus();
    QCOMPARE(diary->note().toPlainText(), QString());
    // Hidden with a note typed: the program's close asks about it.
    diary->note().setPlainText("收盘后再看");
    screen.findChild<QPushButton*>("id1016")->click();
    QVERIFY(!diary->isVisible());
    const std::size_t asked = f.prompter.questions.size();
    // One note typed and hidden gives exactly one question when the program prepares to close.
    screen.prepareToClose();
    QCOMPARE(f.prompter.questions.size(), asked + 1);

    // Typed after the last 保存: closing the diary asks, and Yes saves it.
    screen.findChild<QPushButton*>("id1016")->click();
    diary->date().setDate(QDate(2012, 3, 7));
    diary->note().setPlainText("还没保存");
    const int listed = diary->days().count();
    QTest::mouseClick(diary->findChild<QPushButton*>("close"), Qt::LeftButton);
    QCOMPARE(f.prompter.questions.back(), std::string("确认: 日记 2012-03-07 尚未保存, 是否保存?"));
    // 8 bytes: four Chinese characters at two GBK bytes each, with no line ending for a one-line
    // note.
    QCOMPARE(f.home.readFile("Diary/2012-03-07.day").size(), std::size_t{8});
    QCOMPARE(diary->days().count(), listed + 1);  // listed at once, not after the next 保存
    QVERIFY(f.prompter.keepQuestions > 0);        // asked so that Enter keeps the note
  }

  // The detail list sorts with its own direction; the screening lists' shared one stays.
  void detailSortsOnItsOwn() {
    Fixture f;
    CScreenDlg screen(f.state, f.prompter, f.state.listSort, nullptr, nullptr);
    screen.show();
    screen.findChild<QPushButton*>("id1014")->click();
    screen.findChild<QPushButton*>("id1118")->setChecked(true);
    screen.listView(Universe::Stock).selectRow(0);
    CStockDetailDlg* detail = screen.detailDialog();
    QVERIFY(detail != nullptr);
    // A copy of the shared sort state, compared after the clicks.
    const ReportSortState before = f.state.listSort;
    auto& model = detail->list().model();
    // Emitting sectionClicked drives the sort as a header click would; after the second click, row
    // 0 holds what was last, so the order reversed.
    emit detail->list().horizontalHeader()->sectionClicked(1);  // the data year, ascending
    const QString last = model.index(model.rowCount() - 1, 1).data().toString();
    emit detail->list().horizontalHeader()->sectionClicked(1);  // the same column: descending
    QCOMPARE(model.index(0, 1).data().toString(), last);
    QCOMPARE(f.state.listSort.ascending, before.ascending);
    QCOMPARE(f.state.listSort.column, before.column);
  }

 private:
  // Lives as long as the test object, so the settings path stays valid for every slot.
  QTemporaryDir profile_;
};

}  // namespace quillon

QTEST_MAIN(quillon::FundamentalsDialogsTest)
#include "fundamentals_dialogs_test.moc"
