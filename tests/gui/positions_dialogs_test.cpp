// The paired positions and pair wave log panels on a temporary demo home.

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "core/app/cache_rebuild.h"
#include "core/db/database_opener.h"
#include "demo/demo_home.h"
#include "gui/app/desktop_panels.h"
#include "gui/app/main_frame.h"
#include "gui/positions/stock_child_dialog.h"
#include "gui/positions/stock_wave_dialog.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {

// Every case builds its own Fixture, so each starts from a fresh demo home. QTest makes one object
// of this class, so the profile directory member is shared by all cases.
class PositionsDialogsTest : public QObject {
  Q_OBJECT

  // A demo home of twelve stocks, six with terminal files and two with daily prices in the
  // database, and its database open.
  struct Fixture {
    // The steps run in this order because the refresh is handed the open database: the startup
    // settings go into state first, then the home database opens, then the refresh fills the state
    // tables that the panels read.
    Fixture() {
      ReadStartupSettings(state);
      database.open(OpenHomeDatabase(state.home, ""));
      RefreshFromServer(database, state, prompter);
    }

    // Each call returns a new positions panel, owned by the caller through the unique_ptr, built
    // over the fixture's database, stock table, terminal folders, prompter and shared list sort.
    std::unique_ptr<CStockChildDlg> positions() {
      return std::make_unique<CStockChildDlg>(database, state.tables.stockTable,
                                              state.home.terminal(), prompter, state.listSort);
    }

    // Members are built in declaration order. The home comes first so that state can be built from
    // its path, and the prompter and database exist before the constructor body uses them.
    test::DemoTempHome home{test::SmallDemo(12, 6, 2)};
    AppState state{home.path()};
    test::RecordingPrompter prompter;
    AppDatabase database;
  };

  template <typename T>
  static T* Child(QWidget& parent, const char* name) {
    // A missing name stops the whole run through qFatal, so a renamed widget fails loudly instead
    // of leading to a null dereference.
    T* child = parent.findChild<T*>(name);
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }

  // Whether the panel swallowed the key (a key it leaves alone goes on to its parent).
  static bool Swallowed(QWidget& panel, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // A QKeyEvent starts accepted. Marking it ignored first means isAccepted afterwards reports
    // only what the panel's handler did; otherwise every key would look swallowed.
    event.ignore();
    QApplication::sendEvent(&panel, &event);
    return event.isAccepted();
  }

  // Reads the form model behind the widgets, so a test can check that typed text reached the form
  // and not just the line edit.
  static const StakeForm& FormOf(CStockChildDlg& panel) { return panel.positions().form(); }

  static QString Cell(CReportListView& list, int row, int column) {
    // Reads a cell's display text straight from the model, whether or not that column is visible
    // in the view.
    return list.model().index(row, column).data().toString();
  }

 private slots:
  void initTestCase() {
    // Sends user-scope INI settings to the temporary profile, so anything the panels save stays
    // out of the real user profile for this run.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  void stakesOfAParentAreListedLoadedAndDeleted() {
    Fixture f;
    auto panel = f.positions();
    panel->show();
    // The demo holds two parents. Choosing row 0 fills the stakes list from the positions model.
    QCOMPARE(panel->parents().count(), 2);
    panel->parents().setCurrentRow(0);
    const std::size_t stakes = panel->positions().list().size();
    // At least two stakes are needed, so that row 1 can be clicked and one stake deleted while the
    // list still has rows.
    QVERIFY(stakes >= 2);
    QCOMPARE(panel->stakes().model().rowCount(), static_cast<int>(stakes));
    // Column 0 must be out of sight. Either a hidden column or a zero width passes.
    QVERIFY(panel->stakes().isColumnHidden(0) || panel->stakes().columnWidth(0) == 0);
    const QString cost = QString::fromStdString(panel->positions().totals().costText());
    bool costShown = false;
    // Any label whose text equals the totals' cost text is enough.
    for (const QLabel* label : panel->findChildren<QLabel*>()) costShown |= label->text() == cost;
    QVERIFY(costShown);

    // A click loads the stake as stored: its date, and its price on the day not looked up anew.
    panel->clickStake(panel->stakes().model().index(1, 1));
    // In a stake row, column 1 holds the child code, column 11 the date, column 5 the day price
    // and column 12 the expiry. The form must show each unchanged.
    QCOMPARE(Child<QComboBox>(*panel, "childCode")->currentText(), Cell(panel->stakes(), 1, 1));
    QCOMPARE(Child<QDateEdit>(*panel, "date")->date().toString("yyyy-MM-dd"),
             Cell(panel->stakes(), 1, 11));
    QCOMPARE(Child<QLineEdit>(*panel, "dayPrice")->text(), Cell(panel->stakes(), 1, 5));
    QCOMPARE(Child<QLineEdit>(*panel, "expiry")->text(), Cell(panel->stakes(), 1, 12));

    QVERIFY(Swallowed(*panel, Qt::Key_Escape));
    QVERIFY(Swallowed(*panel, Qt::Key_Return));
    // A plain letter passes on to the parent, unlike Escape and Return.
    QVERIFY(!Swallowed(*panel, Qt::Key_A));

    panel->stakes().selectRow(0);
    Child<QPushButton>(*panel, "deleteStake")->click();
    // The stake is removed only after the recorded question, and exactly one row goes.
    QCOMPARE(f.prompter.questions.back(), std::string("确认: 提醒!!! 是否删除?"));
    QCOMPARE(panel->stakes().model().rowCount(), static_cast<int>(stakes) - 1);

    // The parent with its stakes, after the same question.
    f.prompter.questions.clear();
    Child<QPushButton>(*panel, "deleteParent")->click();
    QCOMPARE(f.prompter.questions, std::vector<std::string>{"确认: 提醒!!! 是否删除?"});
    QCOMPARE(panel->parents().count(), 1);
  }

  void aStakeIsEnteredThroughTheForm() {
    Fixture f;
    auto panel = f.positions();
    panel->show();
    // 600999 is not in the demo stock table, so no name is filled in.
    Child<QComboBox>(*panel, "parentCode")->setEditText("600999");
    QVERIFY(Child<QLineEdit>(*panel, "parentName")->text().isEmpty());  // not a stock
    // Row 3 of the stock table gives a real code in column 0, whose name from column 1 must then
    // appear.
    const QString parent = QString::fromStdString(std::string(f.state.tables.stockTable[3][0]));
    Child<QComboBox>(*panel, "parentCode")->setEditText(parent);
    QCOMPARE(Child<QLineEdit>(*panel, "parentName")->text(),
             QString::fromStdString(std::string(f.state.tables.stockTable[3][1])));
    Child<QPushButton>(*panel, "add")->click();
    // Adding with only a parent filled in is refused with the incomplete-data message.
    QCOMPARE(f.prompter.messages.back(), std::string("资料不全"));

    // A child with a day file: its close on the day, the price per share, the expiry.
    f.prompter.messages.clear();
    panel->parents().setCurrentRow(0);
    // The child code is taken from the first stake of parent row 0, a stock that has a day file.
    const QString childCode = Cell(panel->stakes(), 0, 1);
    Child<QComboBox>(*panel, "childCode")->setEditText(childCode);
    // What is typed by hand stays while the other fields change.
    QTest::keyClicks(Child<QLineEdit>(*panel, "dayPrice"), "9.99");
    QTest::keyClicks(Child<QLineEdit>(*panel, "expiry"), "2015-01-01");
    QTest::keyClicks(Child<QLineEdit>(*panel, "shares"), "1000");
    QTest::keyClicks(Child<QLineEdit>(*panel, "amount"), "5000");
    // The per-share price is the amount over the shares: 5000 / 1000 gives 5.00.
    QCOMPARE(Child<QLineEdit>(*panel, "perSharePrice")->text(), QString("5.00"));
    QCOMPARE(Child<QLineEdit>(*panel, "dayPrice")->text(), QString("9.99"));
    QCOMPARE(Child<QLineEdit>(*panel, "expiry")->text(), QString("2015-01-01"));
    QCOMPARE(FormOf(*panel).dayPrice, std::string("9.99"));
    Child<QDateEdit>(*panel, "date")->setDate(QDate(2012, 5, 7));
    // Changing the date does not empty the day price field.
    QVERIFY(!Child<QLineEdit>(*panel, "dayPrice")->text().isEmpty());
    Child<QComboBox>(*panel, "period")->setCurrentIndex(2);
    // Period index 2 gives an expiry two years after the date, 2012-05-07 to 2014-05-07, and it
    // replaces the typed expiry.
    QCOMPARE(Child<QLineEdit>(*panel, "expiry")->text(), QString("2014-05-07"));
    // The parent code is entered again so that this add uses row 3's stock as its parent.
    Child<QComboBox>(*panel, "parentCode")->setEditText(parent);
    Child<QPushButton>(*panel, "add")->click();
    QVERIFY(f.prompter.messages.empty());
    // The new parent takes the list from two parents to three.
    QCOMPARE(panel->parents().count(), 3);
  }

  void pairsAreAddedAndReplayed() {
    Fixture f;
    CStockWaveDlg panel(f.database, f.state.home, f.state.tables.stockTable, f.prompter,
                        f.state.listSort);
    panel.show();
    QCOMPARE(panel.pairs().model().rowCount(), 1);
    // Replaying the demo's only pair fills more than 300 rows. Row 0, column 6 holds the first
    // date followed by a parenthesis.
    panel.replayPair(panel.pairs().model().index(0, 0));
    QVERIFY(panel.replay().model().rowCount() > 300);
    QVERIFY(Cell(panel.replay(), 0, 6).startsWith("2012-01-05("));

    const QString code = QString::fromStdString(std::string(f.state.tables.stockTable[0][0]));
    Child<QComboBox>(panel, "code")->setEditText(code);
    QCOMPARE(Child<QLineEdit>(panel, "codeName")->text(),
             QString::fromStdString(std::string(f.state.tables.stockTable[0][1])));
    Child<QComboBox>(panel, "code2")->setEditText(code);
    // A pair made of one code twice is refused as incomplete.
    Child<QPushButton>(panel, "add")->click();
    QCOMPARE(f.prompter.messages.back(), std::string("资料不全"));
    Child<QComboBox>(panel, "code2")->setEditText("600001");
    // A different second code is accepted, giving a second pair row.
    Child<QPushButton>(panel, "add")->click();
    QCOMPARE(panel.pairs().model().rowCount(), 2);

    // The new pair gets the picker's date as its start.
    panel.pairs().selectRow(1);
    Child<QDateEdit>(panel, "date")->setDate(QDate(2012, 3, 1));
    Child<QPushButton>(panel, "modify")->click();
    QCOMPARE(f.prompter.questions.back(), std::string("确认: 提醒!!! 是否修改日期?"));
    // Column 2 of the pair row shows the picked start date after the date question.
    QCOMPARE(Cell(panel.pairs(), 1, 2), QString("2012-03-01"));
    QVERIFY(Swallowed(panel, Qt::Key_Enter));
  }

  void theResearchToolsOpenThePanelsInTheMainWindow() {
    Fixture f;
    // The panel set is built with a null third argument and handed to the main frame, which shows
    // one panel at a time.
    const CKestrelView::Panels panels = DesktopPanels({f.state, f.prompter, nullptr, f.database});
    CMainFrame frame(f.state, f.database, f.prompter, panels);
    frame.show();
    CKestrelView& view = frame.view();
    view.command(kCommandStocks);
    // The stocks command brings up the screening panel, whose positions button switches the view
    // to the positions panel.
    Child<QPushButton>(*view.panel(kScreeningPanel), "positions")->click();
    QVERIFY(view.shownPanel() != nullptr);
    QCOMPARE(view.shownPanel(), view.panel(kPositionsPanel));
    view.command(kCommandStocks);
    Child<QPushButton>(*view.panel(kScreeningPanel), "waveLog")->click();
    QCOMPARE(view.shownPanel(), view.panel(kWaveLogPanel));
    // The command reaches the same positions panel object that the button showed.
    view.command(kCommandPositions);  // made once, then shown again
    QCOMPARE(view.shownPanel(), view.panel(kPositionsPanel));
  }

 private:
  // Lives as long as the test object, so the settings path set once stays valid for every case.
  QTemporaryDir profile_;
};

}  // namespace quillon

// QTEST_MAIN creates the QApplication that the widgets need, then runs every private slot.
QTEST_MAIN(quillon::PositionsDialogsTest)
#include "positions_dialogs_test.moc"
