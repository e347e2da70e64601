// The desktop program's real widgets on a temporary demo home, driven by Qt Test.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QtTest>

#include "core/app/cache_rebuild.h"
#include "core/app/startup_load.h"
#include "core/data/cache_files.h"
#include "core/data/hand_over.h"
#include "core/data/stock_fields.h"
#include "core/db/database_opener.h"
#include "demo/demo_home.h"
#include "gui/app/about_dialog.h"
#include "gui/app/data_check_dialog.h"
#include "gui/app/first_start.h"
#include "gui/app/flash_notice_dialog.h"
#include "gui/app/import_data_dialog.h"
#include "gui/app/main_frame.h"
#include "gui/app/translations.h"
#include "gui/login/apply_account_dialog.h"
#include "gui/login/login_dialog.h"
#include "support/recording_prompter.h"
#include "support/small_demo.h"
#include "support/temp_home.h"

namespace quillon {

class DesktopTest : public QObject {
  Q_OBJECT

 private:
  // A demo home with its login values and a login dialog over it.
  struct Fixture {
    Fixture() { ReadStartupSettings(state); }
    std::unique_ptr<CLoginDlg> loginDialog() {
      session = std::make_unique<LoginSession>(state, database, prompter, network, passwords,
                                               home.path());
      return std::make_unique<CLoginDlg>(*session, state, database, prompter, false);
    }

    test::DemoTempHome home{test::SmallDemo(6)};
    AppState state{home.path()};
    AppDatabase database;
    test::RecordingPrompter prompter;
    TransportNetwork network;
    MemoryPasswordStore passwords;
    std::unique_ptr<LoginSession> session;
  };

  static void Login(CLoginDlg& dialog, const QString& user, const QString& password) {
    dialog.show();
    dialog.findChild<QComboBox*>("id1019")->setEditText(user);
    dialog.findChild<QLineEdit*>("id1009")->setText(password);
    QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
    QVERIFY(dialog.waitForLogin(20000));
  }

 private slots:
  // A first start on an empty home asks, and a Yes makes a demo home with its caches filled; a
  // home that holds anything is left alone without a question.
  void anEmptyHomeIsOfferedADemoHome() {
    test::TempHome scratch;
    const auto home = scratch.path() / "quillon";
    DemoOptions demo;
    demo.stocks = 8;
    demo.priceStocks = 0;
    demo.stockdataStocks = 0;
    int questions = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++questions;
        QVERIFY(box->text().contains(QString::fromStdString(home.string())));
        box->button(QMessageBox::Yes)->click();
      }
    });
    answer.start(20);
    OfferDemoHome(home, nullptr, demo);
    QCOMPARE(questions, 1);
    AppState state(home);
    LoadStartupState(state);
    QCOMPARE(state.tables.stockTable.size(), std::size_t{8});
    OfferDemoHome(home, nullptr, demo);  // not empty now
    QCOMPARE(questions, 1);
  }

  void loginWithTheRightPassword() {
    Fixture f;
    auto dialog = f.loginDialog();
    Login(*dialog, "demo", "demo");
    QCOMPARE(dialog->result(), CLoginDlg::kLoggedIn);
    QCOMPARE(f.state.login.online, 1);
    QCOMPARE(f.state.login.fullName, std::string("演示用户"));
    QVERIFY(f.prompter.messages.empty());
  }

  void wrongPasswordAndUnknownUserStayInTheDialog() {
    Fixture f;
    auto dialog = f.loginDialog();
    Login(*dialog, "demo", "wrong");
    QCOMPARE(dialog->result(), 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.prompter.messages, (std::vector<std::string>{"密码错误！", "连接服务器失败!"}));
    QCOMPARE(dialog->findChild<QLabel*>("id1135")->text(), QString("连接服务失败!"));
    QVERIFY(dialog->findChild<QPushButton*>("id1498")->isEnabled());
    f.prompter.messages.clear();
    Login(*dialog, "nobody", "demo");
    QCOMPARE(f.prompter.messages,
             (std::vector<std::string>{"没有这个用户名！", "连接服务器失败!"}));
  }

  void offlineAndCancel() {
    Fixture f;
    auto offline = f.loginDialog();
    offline->show();
    QTest::mouseClick(offline->findChild<QPushButton*>("id1498"), Qt::LeftButton);
    QCOMPARE(offline->result(), CLoginDlg::kOffline);
    QCOMPARE(f.state.login.online, 0);
    auto cancel = f.loginDialog();
    cancel->show();
    QTest::mouseClick(cancel->findChild<QPushButton*>("id2"), Qt::LeftButton);
    QCOMPARE(cancel->result(), static_cast<int>(QDialog::Rejected));
  }

  void titleAndPanels() {
    Fixture f;
    f.state.settings.dataDate = "2012-05-02 09:30:00";
    CKestrelView::Panels panels;
    std::vector<int> closing;  // the panels told of the close
    for (const int id : {kScreeningPanel, kMarketPanel, kStatisticsPanel}) {
      panels[id] = {[id](QWidget* parent) { return new QLabel(QString::number(id), parent); },
                    [](QWidget*) {}, [&closing, id](QWidget*) { closing.push_back(id); }};
    }
    CMainFrame frame(f.state, f.database, f.prompter, panels);
    frame.show();
    QCOMPARE(frame.windowTitle(), QString("Quillon(数据日期:2012-05-02 09:30:00)"));
    CKestrelView& view = frame.view();
    QVERIFY(view.shownPanel() == nullptr);
    view.command(kCommandStocks);
    QVERIFY(view.shownPanel() == view.panel(kScreeningPanel));
    view.command(kCommandIndexes);
    QVERIFY(view.shownPanel() == view.panel(kMarketPanel));
    QVERIFY(!view.panel(kScreeningPanel)->isVisible());
    view.command(kCommandStatistics);  // offline: nothing
    QVERIFY(view.panel(kStatisticsPanel) == nullptr);
    view.command(kCommandPositions);  // not in this build: nothing
    QVERIFY(view.shownPanel() == view.panel(kMarketPanel));
    f.state.login.online = true;
    view.command(kCommandStatistics);
    QVERIFY(view.shownPanel() == view.panel(kStatisticsPanel));
    frame.close();  // every panel made so far has its last word (the diary's question)
    std::sort(closing.begin(), closing.end());
    QCOMPARE(closing, (std::vector<int>{kScreeningPanel, kMarketPanel, kStatisticsPanel}));
  }

  // A panel taller than the window switches in without changing the window's size: it scrolls.
  void theWindowKeepsItsSizeThroughPanelSwitches() {
    Fixture f;
    CKestrelView::Panels panels;
    for (const int id : {kScreeningPanel, kMarketPanel, kPositionsPanel}) {
      panels[id] = {[id](QWidget* parent) {
        auto* panel = new QLabel(QString::number(id), parent);
        panel->setMinimumSize(900, id == kPositionsPanel ? 1400 : 500);
        return panel;
      }};
    }
    CMainFrame frame(f.state, f.database, f.prompter, panels);
    frame.resize(1024, 700);
    frame.show();
    const QSize size = frame.size();
    for (const int command : {kCommandStocks, kCommandPositions, kCommandStocks, kCommandIndexes}) {
      view(frame).command(command);
      QApplication::processEvents();
      QCOMPARE(frame.size(), size);
    }
  }

  void refreshHandsOverOnTheWindowsThread() {
    Fixture f;
    f.database.open(OpenHomeDatabase(f.state.home, ""));
    f.state.login.online = true;
    f.state.login.serverUpdateTime = "2099-01-01 00:00:00";
    bool tookOverOnGuiThread = false;
    CKestrelView::Panels panels;
    panels[kScreeningPanel] = {[](QWidget* parent) { return new QLabel("stocks", parent); },
                               [&](QWidget*) {
                                 tookOverOnGuiThread = QThread::currentThread() == qApp->thread();
                                 HandOverStockData(f.state.tables, f.state.locks);
                               }};
    f.state.settings.dataDate = "2012-05-02 09:30:00";
    CMainFrame frame(f.state, f.database, f.prompter, panels);
    frame.show();
    QCOMPARE(frame.windowTitle(), QString("Quillon(数据日期:2012-05-02 09:30:00)"));
    view(frame).command(kCommandStocks);
    view(frame).startUp();
    view(frame).waitForStartupWorker();
    QVERIFY(tookOverOnGuiThread);
    QCOMPARE(f.state.tables.stockTable.size(), std::size_t{6});
    QCOMPARE(f.state.tables.marketFigures.size(), std::size_t{12});
    QCoreApplication::processEvents();
    // The title now carries the refresh's own stamp.
    QVERIFY(f.state.login.serverUpdateTime != "2099-01-01 00:00:00");
    QCOMPARE(frame.windowTitle(),
             QString::fromStdString(MainWindowTitle(f.state.login.serverUpdateTime)));
  }

  void versionCheckAndClosingWaitsForTheWorker() {
    for (const int serverVersion : {1033, 1034}) {
      Fixture f;
      f.state.login.serverVersion = serverVersion;
      // A refresh whose hand-over needs the window's thread: the worker cannot have ended
      // before the window closes, and the close keeps answering it while it waits.
      f.database.open(OpenHomeDatabase(f.state.home, ""));
      f.state.login.online = true;
      f.state.login.serverUpdateTime = "2099-01-01 00:00:00";
      bool tookOver = false;
      CKestrelView::Panels panels;
      panels[kScreeningPanel] = {[](QWidget* parent) { return new QLabel("stocks", parent); },
                                 [&](QWidget*) { tookOver = true; }};
      CMainFrame frame(f.state, f.database, f.prompter, panels);
      frame.show();
      view(frame).command(kCommandStocks);
      view(frame).startUp();
      frame.close();  // waits for the worker, answering it
      QVERIFY(tookOver);
      QCOMPARE(f.state.startupDone.load(), 1);
      // The demo home sets no update page: the message only, nothing opened.
      QVERIFY(f.prompter.opened.empty());
      QCOMPARE(f.prompter.messages.size(), std::size_t{serverVersion == 1034 ? 1u : 0u});
    }
  }

  // The account dialog edits a form and hands it back; a refused form keeps the dialog open.
  void accountDialogEditsAForm() {
    AccountForm start;
    start.loginName = "demo";
    start.name = "演示用户";
    std::vector<AccountForm> offered;
    bool accept = false;
    CApplyAccountDlg dialog(start, AccountMode::EditProfile, [&](const AccountForm& form) {
      offered.push_back(form);
      return accept;
    });
    dialog.show();
    QVERIFY(!dialog.field(1547)->isEnabled());  // the login name of a profile stays
    QCOMPARE(dialog.field(1147)->text(), QString("演示用户"));
    QVERIFY(dialog.field(1145)->text().isEmpty());
    dialog.field(1148)->setText("123");
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->click();
    QVERIFY(dialog.isVisible());  // refused: still open, with what was typed
    QCOMPARE(offered.back().phone, std::string("123"));
    accept = true;
    ok->click();
    QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
    QCOMPARE(offered.back().name, std::string("演示用户"));
  }

  void theWindowsCarryTheProgramsIcon() {
    InstallProgramIcon();
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(48, 48)));
    QVERIFY(sizes.contains(QSize(256, 256)));
  }

  void qtTextsAreChinese() {
    QVERIFY(InstallChineseQtTexts(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, "确认", "是否删除?", QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(box.button(QMessageBox::Yes)->text().contains("是"),
             qPrintable(box.button(QMessageBox::Yes)->text()));
  }

  // 数据 → 导入数据: files of two kinds imported offline into the home's own database, the
  // caches rebuilt and handed over, the industry rows read again; 数据 → 数据检查 lists what it
  // finds.
  // The About box offers only the addresses a site has set.
  void aboutShowsNoAddressThatLeadsNowhere() {
    test::RecordingPrompter prompter;
    CAboutDlg unset(prompter, "", "");
    QVERIFY(unset.findChild<QWidget*>("id1540") == nullptr);
    QVERIFY(unset.findChild<QWidget*>("id1135") == nullptr);
    CAboutDlg set(prompter, "help@example.org", "https://example.org");
    QVERIFY(set.findChild<QWidget*>("id1540") != nullptr);
    QVERIFY(set.findChild<QWidget*>("id1135") != nullptr);
  }

  // Removing chosen files, one by the button and two by the Delete key, keeps the dialog and
  // the rows that stay (the selection changes while a row's kind box is already gone).
  void importDialogRemovesFiles() {
    test::TempHome home;
    CImportDataDlg dialog(HomeFolder(home.path()), nullptr,
                          [](const ImportBatch&) { return std::string(); });
    dialog.show();
    dialog.addFiles({"/in/stocks.csv", "/in/years.csv", "/in/fhs.csv"});
    auto* remove = dialog.findChild<QPushButton*>("remove");
    QVERIFY(!remove->isEnabled());
    dialog.files().selectRow(1);
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(dialog.files().rowCount(), 2);
    QCOMPARE(dialog.files().item(1, 0)->text(), QString("/in/fhs.csv"));
    QCOMPARE(dialog.kindOf(1)->currentData().toString(), QString("fhs"));
    dialog.files().selectAll();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.files().setFocus();
    QTest::keyClick(&dialog.files(), Qt::Key_Delete);
    QCOMPARE(dialog.files().rowCount(), 0);
    QVERIFY(!remove->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>("import")->isEnabled());
  }

  void importDataAndCheckData() {
    Fixture f;
    f.home.writeFile("in/stocks.csv", "代码,证券名称\n600000,改名银行\n");
    f.home.writeFile("in/行业平均.csv", "行业,平均ROE\n测试行业,9.5\n");
    bool industriesTaken = false;
    CKestrelView::Panels panels;
    panels[kScreeningPanel] = {[](QWidget* parent) { return new QLabel("stocks", parent); },
                               [&](QWidget*) {  // as the screening panel takes new data over
                                 HandOverStockData(f.state.tables, f.state.locks);
                                 HandOverIndustryData(f.state.tables, f.state.locks);
                               },
                               [](QWidget*) {},
                               [&](QWidget*) {
                                 industriesTaken = true;
                                 HandOverIndustryData(f.state.tables, f.state.locks);
                               }};
    CMainFrame frame(f.state, f.database, f.prompter, panels);
    frame.show();
    view(frame).command(kCommandStocks);
    const auto industries = static_cast<std::size_t>(ReadAppSettings(f.home.path()).tradeCount);

    QString report;
    WhenModal<CImportDataDlg>([&](CImportDataDlg* dialog) {
      dialog->addFiles({QString::fromStdString((f.home.path() / "in/stocks.csv").string()),
                        QString::fromStdString((f.home.path() / "in/行业平均.csv").string())});
      QCOMPARE(dialog->kindOf(0)->currentData().toString(), QString("stocks"));
      QCOMPARE(dialog->kindOf(1)->currentData().toString(), QString("industries"));
      dialog->runImport();
      report = dialog->reportText();
      dialog->reject();
    });
    view(frame).command(kCommandImportData);
    QVERIFY2(report.contains("stocks.csv (股票资料): 写入 1 行"), qPrintable(report));
    QVERIFY2(report.contains("缓存已更新: 6 只股票"), qPrintable(report));
    QVERIFY2(report.contains("行业列表已更新"), qPrintable(report));
    QVERIFY(industriesTaken);
    QCOMPARE(f.state.tables.industryTable.size(), industries + 1);
    QCOMPARE(f.state.settings.tradeCount, static_cast<std::int32_t>(industries + 1));
    QCOMPARE(ReadAppSettings(f.home.path()).tradeCount, static_cast<std::int32_t>(industries + 1));
    const Row* renamed = FindStock(f.state.tables.stockTable, "600000");
    QVERIFY(renamed != nullptr);
    QCOMPARE(std::string((*renamed)[1]), std::string("改名银行"));

    QString summary;
    int rows = 0;
    WhenModal<CDataCheckDlg>([&](CDataCheckDlg* dialog) {
      summary = dialog->summary();
      rows = dialog->list().model().rowCount();
      dialog->reject();
    });
    view(frame).command(kCommandCheckData);
    // The six stocks and the index, the only history of the demo.
    QVERIFY2(summary.startsWith("7 只股票"), qPrintable(summary));
    QVERIFY2(summary.contains("没有价格 6"), qPrintable(summary));
    QVERIFY(rows >= 6);
  }

  void flashNoticeClosesItself() {
    QWidget owner;
    owner.show();
    QPointer<CFlashNoticeDlg> notice = CFlashNoticeDlg::Show(&owner, "保存成功!");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->findChild<QLabel*>("id1135")->text(), QString("保存成功!"));
    QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 3000);
  }

 private:
  static CKestrelView& view(CMainFrame& frame) { return frame.view(); }

  // Runs the function on the dialog of the type once it is the modal window (a long job's
  // progress may come first).
  template <typename Dialog>
  static void WhenModal(std::function<void(Dialog*)> act) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
      if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        poll->stop();
        poll->deleteLater();
        act(dialog);
      }
    });
    poll->start(20);
  }
};

}  // namespace quillon

QTEST_MAIN(quillon::DesktopTest)
#include "desktop_test.moc"
