// Long work in the desktop program: the order of question, progress and result, the gathered
// messages, long messages, announced files and the charts' axes and empty texts. Driven by Qt
// Test on the offscreen platform; modal boxes are answered by a watcher, as a user would.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest/QtTest>
#include <functional>

#include "core/base/gbk.h"
#include "gui/app/long_work.h"
#include "gui/app/qt_prompter.h"
#include "gui/fundamentals/block_money_dialog.h"
#include "gui/ui/chart_control.h"
#include "gui/ui/text_list_box.h"
#include "gui/ui/text_result_dialog.h"

namespace quillon {

// Answers the next modal window when it shows: the check sees it first.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> check) : check_(std::move(check)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal->inherits("QProgressDialog")) return;
      ++seen_;
      check_(modal);
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box != nullptr && box->button(QMessageBox::Yes) != nullptr) {
        box->button(QMessageBox::Yes)->click();
      } else if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
        box->button(QMessageBox::Ok)->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->done(QDialog::Accepted);
      }
    });
    timer_.start();
  }
  int seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> check_;
  QTimer timer_;
  int seen_ = 0;
};

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  // The question comes first and alone; the progress shows only for work under way, goes away
  // for a message and comes back with the next step; Yes is the answer that was given.
  void askThenWorkThenTell() {
    QWidget window;
    window.show();
    QtPrompter prompter(&window);
    CLongWork work("最近", &window);
    bool progressDuringQuestion = true;
    {
      ModalWatcher watcher([&](QWidget*) {
        // Read for a while, as a user would: nothing may come over the question.
        QThread::msleep(CLongWork::kShowAfterMs + 100);
        QApplication::processEvents();
        progressDuringQuestion = work.progressDialog() != nullptr;
      });
      QVERIFY(prompter.confirm("是否继续?", "确认"));
      QCOMPARE(watcher.seen(), 1);
    }
    QVERIFY(!progressDuringQuestion);
    QVERIFY(work.step(0, 3, "000001"));
    QVERIFY(work.progressDialog() != nullptr && work.progressDialog()->isVisible());
    bool progressDuringMessage = true;
    {
      ModalWatcher watcher(
          [&](QWidget*) { progressDuringMessage = work.progressDialog()->isVisible(); });
      prompter.message("写入 3 行");
      QCOMPARE(watcher.seen(), 1);
    }
    QVERIFY(!progressDuringMessage);
    QVERIFY(work.step(1, 3, "000002"));
    QVERIFY(work.progressDialog()->isVisible());
    // An Enter meant for a message that has gone does not cancel the work.
    QTest::keyClick(work.progressDialog(), Qt::Key_Return);
    QVERIFY(work.step(2, 3, "000003"));
    work.finish();
    QVERIFY(work.progressDialog() == nullptr);
    QVERIFY(CLongWork::Current() == nullptr);
  }

  // Enter gives the safe answer: No to a question that would change something, Yes to one
  // that keeps the user's work (the diary's unsaved note).
  void enterGivesTheSafeAnswer() {
    QWidget window;
    window.show();
    QtPrompter prompter(&window);
    for (const bool keep : {false, true}) {
      QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
      ModalWatcher watcher([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box != nullptr) byDefault = box->standardButton(box->defaultButton());
      });
      if (keep) {
        prompter.confirmKeep("日记 2012-03-07 尚未保存, 是否保存?", "确认");
      } else {
        prompter.confirm("是否删除?", "确认");
      }
      QCOMPARE(watcher.seen(), 1);
      QCOMPARE(byDefault, keep ? QMessageBox::Yes : QMessageBox::No);
    }
  }

  // Thousands of one kind: the first as a box, the rest in one list window at the end; a
  // cancel on the progress stops the run.
  void manyMessagesOneWindow() {
    QWidget window;
    window.show();
    QtPrompter prompter(&window);
    int boxes = 0;
    int listed = 0;
    QString summary;
    {
      ModalWatcher watcher([&](QWidget* modal) {
        if (modal->objectName() == "gatheredMessages") {
          listed = modal->findChild<CTextListBox*>("messages")->count();
          summary = modal->findChild<QLabel*>()->text();
        } else {
          ++boxes;
        }
      });
      CLongWork work("走势跟踪", &window);
      for (int i = 0; i < 2700; ++i) {
        prompter.error("文件未找到/home/x/SZ" + std::to_string(i) + ".txt");
      }
      work.finish();
      QTRY_COMPARE(listed, 2700);
      QCOMPARE(watcher.seen(), 2);
    }
    QCOMPARE(boxes, 1);
    QCOMPARE(summary, QString("2700 个文件未找到"));

    CLongWork cancelled("更新历史数据", &window);
    QThread::msleep(CLongWork::kShowAfterMs);
    QVERIFY(cancelled.step(0, 10, "000001"));
    cancelled.progressDialog()->cancel();
    QVERIFY(!cancelled.step(1, 10, "000002"));
  }

  // A list of hundreds of lines: a count in a box that fits the screen, the lines in details.
  void aLongMessageFitsTheScreen() {
    QString text = "符合目标:\r\n";
    for (int i = 0; i < 272; ++i) text += QString("6%1 名称\r\n").arg(i, 5, 10, QChar('0'));
    QString shown;
    QString details;
    int height = 0;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      shown = box->text();
      details = box->detailedText();
      height = box->sizeHint().height();
    });
    ShowMessageBox(nullptr, false, text);
    QCOMPARE(shown.count('\n'), kShownLines + 1);  // the lines, "…" and the count
    QVERIFY(shown.contains("共 273 行"));
    QCOMPARE(details, QString(text).remove('\r'));
    QVERIFY(height < QGuiApplication::primaryScreen()->availableGeometry().height());
  }

  // Esc on a question that keeps the user's work keeps it; on any other question it is No.
  void escKeepsTheWorkOnlyWhereYesKeepsIt() {
    QtPrompter prompter;
    const auto escapeNextQuestion = [] {
      QTimer::singleShot(50, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          QTest::keyClick(modal, Qt::Key_Escape);
        }
      });
    };
    escapeNextQuestion();
    QVERIFY(prompter.confirmKeep("日记 2012-03-07 尚未保存, 是否保存?", "确认"));
    escapeNextQuestion();
    QVERIFY(!prompter.confirm("提醒!!! 是否删除?", "确认"));
  }

  // A text report shows inside the program: its text (from the file's GBK), copied whole.
  void aTextReportShowsInsideTheProgram() {
    QTemporaryDir folder;
    const QString path = folder.path() + "/600000.txt";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string bytes = ToGbk("2012年 收益 12.5%\r\n");
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    QWidget window;
    window.show();
    QtPrompter prompter(&window);
    prompter.setFileOpener("false");  // never reached
    prompter.showText(path.toStdString(), "柱线回测 600000");
    auto* shown = window.findChild<CTextResultDlg*>("textResult");
    QVERIFY(shown != nullptr && shown->isVisible());
    QCOMPARE(shown->windowTitle(), QString("柱线回测 600000 - 600000.txt"));  // what it shows
    QVERIFY(shown->text().startsWith("2012年 收益 12.5%"));
    shown->findChild<QPushButton*>("copy")->click();
    QCOMPARE(QApplication::clipboard()->text(), shown->text());
    const QString copy = folder.path() + "/copy.txt";
    QVERIFY(shown->saveAs(copy));
    QCOMPARE(QFileInfo(copy).size(), static_cast<qint64>(bytes.size()));
    QVERIFY(QFile::exists(path));  // the file stays
    // A copy that cannot be made leaves what the target held.
    QVERIFY(QFile::remove(path));
    QVERIFY(!shown->saveAs(copy));
    QCOMPARE(QFileInfo(copy).size(), static_cast<qint64>(bytes.size()));
  }

  // A report nothing opens: its path is told, and can be copied.
  void aFileNothingOpensIsAnnounced() {
    QTemporaryDir folder;
    const QString path = folder.path() + "/600000.txt";
    QtPrompter prompter;
    prompter.setFileOpener("false");
    QString said;
    QStringList buttons;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      said = box->text();
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
    });
    prompter.open(path.toStdString());
    QTRY_VERIFY(!said.isEmpty());
    QVERIFY(said.contains(path));
    QVERIFY(buttons.contains("打开所在文件夹") && buttons.contains("复制路径"));
  }

  void axesEndOnRoundTicks() {
    const struct {
      double minimum, maximum;
      AxisBounds expected;
    } cases[] = {
        {3.1, 9.1, {2, 10, 5}},  // not 3.1 ... 9.1
        {0, 100, {0, 120, 7}},   // 100 not on the frame; 0 stays the floor
        {-0.37, 0.52, {-0.4, 0.6, 6}},  {12.5, 12.5, {11, 14, 7}},  // one value: room around it
        {0.001, 0.0042, {0, 0.005, 6}},
    };
    // Values far from everyday ones end, and span what they were given.
    for (const double value : {1e17, -3e-12}) {
      const AxisBounds bounds = RoundAxis(value, value);
      QVERIFY(bounds.minimum <= value && value <= bounds.maximum);
    }
    QCOMPARE(RoundAxis(std::nan(""), 1).ticks, 2);
    for (const auto& c : cases) {
      const AxisBounds bounds = RoundAxis(c.minimum, c.maximum);
      QVERIFY2(bounds.minimum <= c.minimum && bounds.maximum >= c.maximum, "spans the values");
      QCOMPARE(bounds.minimum, c.expected.minimum);
      QCOMPARE(bounds.maximum, c.expected.maximum);
      QCOMPARE(bounds.ticks, c.expected.ticks);
    }
  }

  // An empty chart says why; filled, it draws and the text goes.
  void anEmptyChartSaysWhy() {
    CChartControl chart;
    chart.setChartType(CChartControl::Type::Line);
    chart.setColumnCount(2);
    chart.setRowCount(3);
    chart.setEmptyText("000002 没有价格数据");
    chart.show();
    chart.refresh();
    QVERIFY(chart.showsEmptyText());
    QVERIFY(chart.findChild<QLabel*>("emptyText")->isVisible());
    chart.setData(2, 1, 0.5);
    chart.refresh();
    QVERIFY(!chart.showsEmptyText());
    QVERIFY(!chart.findChild<QLabel*>("emptyText")->isVisible());
  }

  // The top 100: a chart thousands of pixels wide keeps what it says in view, above it.
  void theTopHoldingsTitleStaysInView() {
    CTopHoldDlg top(nullptr, prompter_, DataYears(DataYears::kDefault));
    top.show();
    QCOMPARE(top.title().text(), QString("需要登录服务器"));
    QVERIFY(top.title().isVisible());
    QVERIFY(top.title().geometry().right() <= top.width());
  }

 private:
  QtPrompter prompter_;
};

}  // namespace quillon

QTEST_MAIN(quillon::LongWorkTest)
#include "long_work_test.moc"
