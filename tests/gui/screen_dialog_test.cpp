// The screening panel's real widgets on a temporary demo home.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "core/app/cache_rebuild.h"
#include "core/app/startup_load.h"
#include "core/base/calendar.h"
#include "core/data/cache_files.h"
#include "core/data/hand_over.h"
#include "core/db/database_opener.h"
#include "demo/demo_home.h"
#include "gui/screening/screen_dialog.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {

class ScreenDialogTest : public QObject {
  Q_OBJECT

  struct Fixture {
    Fixture() {
      AppDatabase database;
      ReadStartupSettings(state);
      // The caches as a refresh leaves them.
      database.open(OpenHomeDatabase(state.home, ""));
      RefreshFromServer(database, state, prompter);
      LoadStartupState(state);
      prompter.messages.clear();
      dialog = std::make_unique<CScreenDlg>(state, prompter, state.listSort, nullptr, nullptr);
      dialog->resize(1300, 700);
      dialog->show();
    }
    template <typename T>
    T* find(const char* name) {
      return dialog->findChild<T*>(name);
    }
    int count() {
      return find<QLabel>("id1082")->text().mid(3).toInt();  // "数量:%d"
    }
    CReportListView& stocks() { return dialog->listView(Universe::Stock); }

    test::DemoTempHome home{test::SmallDemo(40)};
    AppState state{home.path()};
    test::RecordingPrompter prompter;
    std::unique_ptr<CScreenDlg> dialog;
  };

 private slots:
  void initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  void banksNarrowAndQueryRestores() {
    Fixture f;
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    QCOMPARE(f.count(), 40);
    QCOMPARE(f.stocks().model().rowCount(), 40);
    f.find<QRadioButton>("id1179")->click();  // ROE(均)>10 at 35
    const int tight = f.count();
    QVERIFY(tight < 40);
    QCOMPARE(f.stocks().model().rowCount(), tight);
    f.find<QRadioButton>("id1332")->click();  // loosened to 10: nothing comes back
    QCOMPARE(f.count(), tight);
    QTest::mouseClick(f.find<QPushButton>("id1019"), Qt::LeftButton);  // reset
    QVERIFY(!f.find<QRadioButton>("id1332")->isChecked());
    QCOMPARE(f.count(), tight);
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    QCOMPARE(f.count(), 40);
  }

  void searchIndustryAndCut() {
    Fixture f;
    auto* search = f.find<QLineEdit>("id1013");
    search->setText("600");
    QTest::keyClick(search, Qt::Key_Return);
    const int found = f.count();
    QVERIFY(found > 0 && found < 40);
    for (int row = 0; row < found; ++row) {
      const QString code = f.stocks().model().data(f.stocks().model().index(row, 0)).toString();
      const QString name = f.stocks().model().data(f.stocks().model().index(row, 1)).toString();
      QVERIFY(code.contains("600") || name.contains("600"));
    }
    // A double click on the industry column lists the whole industry, whatever the search.
    const QModelIndex industry = f.stocks().model().index(0, 3);
    const QString name = industry.data().toString();
    f.stocks().selectRow(0);
    emit f.stocks().doubleClicked(industry);
    for (int row = 0; row < f.stocks().model().rowCount(); ++row) {
      QCOMPARE(f.stocks().model().data(f.stocks().model().index(row, 3)).toString(), name);
    }
    search->clear();
    QTest::keyClick(search, Qt::Key_Return);
    f.find<QComboBox>("id1042")->setCurrentIndex(5);
    emit f.find<QComboBox>("id1042")->activated(5);  // "10股"
    QCOMPARE(f.count(), 10);
  }

  void ownStocksThroughTheUniverses() {
    Fixture f;
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    f.stocks().selectionModel()->select(
        QItemSelection(f.stocks().model().index(2, 0), f.stocks().model().index(3, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(f.find<QPushButton>("id1546")->isEnabled());
    QTest::mouseClick(f.find<QPushButton>("id1546"), Qt::LeftButton);
    QCOMPARE(f.prompter.questions, std::vector<std::string>{"确认: 是否将这些股票选入自选股?"});
    QCOMPARE(f.state.tables.ownStockList.size(), std::size_t{2});
    AppSettings settings = ReadAppSettings(f.home.path());
    DataTables loaded;
    LoadCacheFiles(f.home.path(), settings, loaded);
    QCOMPARE(loaded.ownStockList.size(), std::size_t{2});

    f.find<QRadioButton>("id1090")->click();  // 自选股
    auto& own = f.dialog->listView(Universe::Own);
    QCOMPARE(own.model().rowCount(), 2);
    QCOMPARE(f.count(), 2);
    own.selectRow(1);
    const QString picked = own.model().data(own.model().index(1, 0)).toString();
    f.find<QRadioButton>("id1083")->click();  // back to 股票: exactly the selected own stock
    QCOMPARE(f.stocks().model().rowCount(), 1);
    QCOMPARE(f.stocks().model().data(f.stocks().model().index(0, 0)).toString(), picked);

    // A list refresh (a bank, 查询, 过滤前) keeps what is selected on screen and in the panel
    // alike, so the way back to 股票 takes exactly what the user sees.
    f.find<QRadioButton>("id1090")->click();
    own.clearSelection();
    own.selectRow(0);
    const QString first = own.model().data(own.model().index(0, 0)).toString();
    f.find<QRadioButton>("id1179")->click();                           // a bank
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);  // 查询 in 自选股
    QCOMPARE(own.selectedRowIndexes(), f.dialog->panel().selection(Universe::Own));
    QCOMPARE(own.selectedRowIndexes(), std::vector<std::size_t>{});  // refilled: none
    own.selectRow(0);
    f.find<QRadioButton>("id1179")->click();
    QCOMPARE(own.selectedRowIndexes(), std::vector<std::size_t>{0});
    QCOMPARE(f.dialog->panel().selection(Universe::Own), std::vector<std::size_t>{0});
    f.find<QRadioButton>("id1083")->click();
    QCOMPARE(f.stocks().model().rowCount(), 1);
    QCOMPARE(f.stocks().model().data(f.stocks().model().index(0, 0)).toString(), first);
    QCOMPARE(f.stocks().selectedRowIndexes(), f.dialog->panel().selection(Universe::Stock));

    f.find<QRadioButton>("id1090")->click();
    own.selectRow(0);
    QTest::mouseClick(f.find<QPushButton>("id1015"), Qt::LeftButton);
    QCOMPARE(f.prompter.questions.back(), std::string("确认: 是否删除?"));
    QCOMPARE(own.model().rowCount(), 1);
    QCOMPARE(f.state.tables.ownStockList.size(), std::size_t{1});
  }

  void projectFilesAndNewData() {
    Fixture f;
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    f.find<QRadioButton>("id1085")->click();  // PE<60 at 30
    const int screened = f.count();
    f.dialog->saveProjectTo(f.home.path().c_str() + QString("/p1"));
    QVERIFY(QFile::exists(f.home.path().c_str() + QString("/p1.pro")));
    QTest::mouseClick(f.find<QPushButton>("id1019"), Qt::LeftButton);
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    f.dialog->loadProjectFrom(f.home.path().c_str() + QString("/p1.pro"));
    QVERIFY(f.find<QRadioButton>("id1085")->isChecked());
    QCOMPARE(f.count(), screened);

    // New data from the server while the panel shows rows.
    f.state.tables.stagingStock = {f.state.tables.stockTable[0], f.state.tables.stockTable[1]};
    f.state.login.dataYearText = "2025";  // the new data are of a new year
    f.dialog->takeOverNewData();
    QCOMPARE(f.stocks().model().headerData(21 + 9, Qt::Horizontal).toString(),
             QString("收入增长率25"));
    QCOMPARE(f.prompter.flashes.back(), std::string("数据已从服务器更新."));
    QCOMPARE(f.stocks().model().rowCount(), 2);
    QCOMPARE(f.count(), 2);
  }

  // What the core panel leaves for the same criteria, to compare the dialog's count with.
  static int CoreCount(AppState& state, int bank, int selection) {
    test::RecordingPrompter quiet;
    ScreeningPanel panel(state, quiet);
    panel.query();
    panel.setBank(static_cast<std::size_t>(bank), selection);
    panel.ApplyCriteria(LocalToday());
    return static_cast<int>(panel.stockList().size());
  }

  void screeningWithTheKeyboardAlone() {
    Fixture f;
    QApplication::setActiveWindow(f.dialog.get());
    auto* search = f.find<QLineEdit>("id1013");
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);  // 查询 by Enter
    QCOMPARE(f.count(), 40);
    auto* first = f.find<QRadioButton>("id1132");  // 收(均)>5
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(first->isChecked());
    QCOMPARE(f.count(), CoreCount(f.state, 0, 0));
    QTest::keyClick(first, Qt::Key_Right);  // the next threshold of the same bank
    QVERIFY(f.find<QRadioButton>("id1133")->isChecked());
    QCOMPARE(f.count(), CoreCount(f.state, 0, 1));
    QVERIFY(f.count() < 40);
    // Enter on a radio or in the list is 查询 too: the whole market again.
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(f.count(), 40);
    f.stocks().setFocus();
    f.stocks().selectRow(0);
    QTest::keyClick(&f.stocks(), Qt::Key_Down);  // Up and Down move the selection
    QCOMPARE(f.stocks().selectedRowIndexes(), std::vector<std::size_t>{1});
    QVERIFY(f.find<QPushButton>("id1546")->isEnabled());
    QCOMPARE(f.state.currentCode, f.stocks().model().index(1, 0).data().toString().toStdString());
    QTest::keyClick(&f.stocks(), Qt::Key_Return);
    QCOMPARE(f.count(), 40);
    QVERIFY(f.stocks().selectedRowIndexes().empty());  // refilled: nothing chosen
    QVERIFY(!f.find<QPushButton>("id1546")->isEnabled());
    // Tab leaves the list for the next control instead of walking its cells.
    f.stocks().setFocus();
    QTest::keyClick(&f.stocks(), Qt::Key_Tab);
    QVERIFY(!f.stocks().hasFocus());
    f.dialog->setAutoShow(true);
    QVERIFY(f.dialog->autoShow());
    f.dialog->setAutoShow(false);
    QVERIFY(!f.dialog->autoShow());
  }

  void sortingSharesItsDirectionWithTheOtherLists() {
    Fixture f;
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    emit f.stocks().horizontalHeader()->sectionClicked(10);  // PE, ascending
    for (int row = 1; row < 40; ++row) {
      QVERIFY(f.stocks().model().index(row - 1, 10).data().toDouble() <=
              f.stocks().model().index(row, 10).data().toDouble());
    }
    QCOMPARE(f.state.listSort.ascending, 1);
    QVERIFY(f.stocks().horizontalHeader()->isSortIndicatorShown());
    // The next click, in another list, sorts that one descending.
    f.find<QRadioButton>("id1090")->click();
    f.state.tables.ownStockList = {{"000001", "a", "1", "5", "2012-01-01 00:00:00"},
                                   {"000002", "b", "1", "9", "2012-01-02 00:00:00"}};
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    auto& own = f.dialog->listView(Universe::Own);
    emit own.horizontalHeader()->sectionClicked(3);
    QCOMPARE(own.model().index(0, 3).data().toString(), QString("9"));
    QCOMPARE(f.state.listSort.ascending, 0);
    // 查询 refills in code order: the arrow goes.
    f.find<QRadioButton>("id1083")->click();
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    QVERIFY(!f.stocks().horizontalHeader()->isSortIndicatorShown());
  }

  // Every control visible, inside the panel and over no other, at the sizes users have.
  void everyControlHasItsPlace() {
    struct Case {
      QSize size;
      bool research;
    };
    const Case cases[] = {
        {{1366, 768}, false}, {{1366, 768}, true}, {{1024, 700}, false}, {{1024, 700}, true}};
    for (const Case& c : cases) {
      Fixture f;
      f.dialog->setResearchToolsShown(c.research);
      f.dialog->resize(c.size);
      QCoreApplication::processEvents();
      QVERIFY2(f.dialog->minimumSizeHint().width() <= c.size.width(),
               qPrintable(QString::number(f.dialog->minimumSizeHint().width())));
      std::vector<QWidget*> controls;
      for (QWidget* widget : f.dialog->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QLabel*>(widget);
        if (control && widget->isVisibleTo(f.dialog.get()) &&
            !qobject_cast<QAbstractItemView*>(widget->parentWidget()) &&
            widget->parentWidget() != nullptr &&
            !qobject_cast<QComboBox*>(widget->parentWidget())) {
          controls.push_back(widget);
        }
      }
      const QRect panel = f.dialog->rect();
      std::vector<QRect> places;
      for (QWidget* widget : controls) {
        const QRect place(widget->mapTo(f.dialog.get(), QPoint(0, 0)), widget->size());
        QVERIFY2(panel.contains(place), qPrintable(widget->objectName() + " outside"));
        for (std::size_t i = 0; i < places.size(); ++i) {
          QVERIFY2(!places[i].intersects(place),
                   qPrintable(widget->objectName() + " over " + controls[i]->objectName()));
        }
        places.push_back(place);
      }
      QVERIFY(f.find<QLineEdit>("id1013")->width() >= 120);
      QVERIFY(f.find<QPushButton>("id1118")->isVisibleTo(f.dialog.get()));
      QVERIFY(f.find<QPushButton>("id1016")->isVisibleTo(f.dialog.get()));
      QVERIFY(f.stocks().height() >= 150);
    }
  }

  // Buttons follow the panel's rules; details follow the selection; the count keeps its place.
  void buttonsAndDetailsFollowTheSelection() {
    Fixture f;
    auto* addOwn = f.find<QPushButton>("id1546");
    auto* remove = f.find<QPushButton>("id1015");
    auto* count = f.find<QLabel>("id1082");
    const int countWidth = count->width();
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    QCOMPARE(count->width(), countWidth);  // "数量:40" takes the room "数量:0" had
    QVERIFY(!addOwn->isEnabled());
    QVERIFY(!remove->isEnabled());
    f.find<QPushButton>("id1118")->setChecked(true);  // 详细资料
    f.stocks().selectRow(2);
    QVERIFY(addOwn->isEnabled());
    QVERIFY(remove->isEnabled());
    CStockDetailDlg* detail = f.dialog->detailDialog();
    QVERIFY(detail != nullptr && detail->isVisible());
    QVERIFY(detail->parentWidget() == nullptr);  // a window of its own, not kept on top
    f.stocks().clearSelection();
    QVERIFY(!detail->isVisible());
    QVERIFY(!addOwn->isEnabled());
    QVERIFY(!remove->isEnabled());
    f.stocks().selectRow(2);
    QVERIFY(detail->isVisible());
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);  // refilled: none chosen
    QVERIFY(!detail->isVisible());

    // A window of its own that does not keep the program running once the main window closes.
    QVERIFY(!detail->testAttribute(Qt::WA_QuitOnClose));

    // Enter on a focused push button presses that button, not 查询.
    QApplication::setActiveWindow(f.dialog.get());
    auto* details = f.find<QPushButton>("id1118");
    details->setFocus();
    QTest::keyClick(details, Qt::Key_Return);
    QVERIFY(!details->isChecked());
    details->setChecked(true);

    f.dialog->setResearchToolsShown(true);
    f.find<QRadioButton>("id1135")->click();  // 行业
    f.dialog->listView(Universe::Industry).selectRow(0);
    QVERIFY(detail->isVisible());  // a click in the industry list shows details too
    QVERIFY(!remove->isEnabled());
  }

  // Loading a project runs the criteria, F's caption included; a bad file says so as an error.
  void projectLoadShowsCriterionF() {
    Fixture f;
    QTest::mouseClick(f.find<QPushButton>("id1014"), Qt::LeftButton);
    f.dialog->setResearchToolsShown(true);
    f.dialog->panel().setCheck(5, true);
    f.dialog->saveProjectTo(f.home.path().c_str() + QString("/p2.pro"));
    QVERIFY(QFile::exists(f.home.path().c_str() + QString("/p2.pro")));
    f.dialog->loadProjectFrom(f.home.path().c_str() + QString("/p2.pro"));
    QCOMPARE(f.find<QCheckBox>("id1565")->text(),
             QString::fromStdString("PE为市场平均的40-60%  " +
                                    std::string(f.state.tables.marketFigures[0][1])));
    f.home.writeFile("bad.pro", "short");
    f.dialog->loadProjectFrom(f.home.path().c_str() + QString("/bad.pro"));
    QCOMPARE(f.prompter.errors, std::vector<std::string>{"文件格式不对!"});
  }

 private:
  QTemporaryDir profile_;
};

}  // namespace quillon

QTEST_MAIN(quillon::ScreenDialogTest)
#include "screen_dialog_test.moc"
