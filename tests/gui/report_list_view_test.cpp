// The report list on screen: the model over the rows, the shared sort direction and the widths
// kept in the profile.

#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest/QtTest>

#include "gui/ui/report_list_view.h"

namespace quillon {
namespace {

// Whether the sort arrow drawn in a header section points up: such an arrow is wider at its
// bottom than at its top. The arrow's pixels are those near the section's right end that are
// clearly darker than their line's background (the header's shading changes line by line).
bool ArrowPointsUp(QHeaderView& header, int section) {
  const QImage image = header.grab().toImage();
  const int right = header.sectionViewportPosition(section) + header.sectionSize(section) - 3;
  const int left = right - 24;
  std::vector<int> widths;
  for (int y = 1; y + 1 < image.height(); ++y) {
    const int background = qGray(image.pixel(left, y));
    int count = 0;
    for (int x = left; x < right; ++x) count += qGray(image.pixel(x, y)) < background - 40 ? 1 : 0;
    if (count > 0 && count < right - left) widths.push_back(count);
  }
  return widths.size() >= 2 && widths.back() > widths.front();
}

}  // namespace

class ReportListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCoreApplication::setOrganizationName("Kestrel");
    QCoreApplication::setApplicationName("QuillonTest");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
  }

  void showsTheRowsAndSortsWithOneSharedDirection() {
    ReportSortState sort;
    ReportList first, second;
    first.setHeadings("代码,100;PE,80");
    second.setHeadings("代码,100;价格,90");
    first.rows() = {{"600036", "8.5"}, {"000001", "12"}, {"000002", "7"}};
    second.rows() = {{"a", "3"}, {"b", "1"}, {"c", "2"}};
    CReportListView left(first, sort, "201");
    CReportListView right(second, sort, "202");
    left.resize(400, 200);
    right.resize(400, 200);
    left.show();
    right.show();
    left.model().rowsChanged();
    right.model().rowsChanged();
    QCOMPARE(left.model().rowCount(), 3);
    QCOMPARE(left.model().headerData(1, Qt::Horizontal).toString(), QString("PE"));
    QCOMPARE(left.model().data(left.model().index(0, 0)).toString(), QString("600036"));

    left.selectRow(0);  // 600036 stays selected through the sort
    emit left.horizontalHeader()->sectionClicked(1);
    QCOMPARE(left.model().data(left.model().index(0, 1)).toString(), QString("7"));
    QCOMPARE(left.selectedRowIndexes(), std::vector<std::size_t>{1});
    QVERIFY(left.horizontalHeader()->isSortIndicatorShown());
    QVERIFY(ArrowPointsUp(*left.horizontalHeader(), 1));  // ascending: the arrow points up
    emit right.horizontalHeader()->sectionClicked(1);     // the other list: descending
    // (a price shows in two decimals)
    QCOMPARE(right.model().data(right.model().index(0, 1)).toString(), QString("3.00"));
    QVERIFY(!ArrowPointsUp(*right.horizontalHeader(), 1));
    emit left.horizontalHeader()->sectionClicked(1);  // both lists share the direction
    QCOMPARE(left.model().data(left.model().index(0, 1)).toString(), QString("7"));
    QVERIFY(ArrowPointsUp(*left.horizontalHeader(), 1));

    // Filled anew by its owner, in the source's order: the arrow goes.
    first.forgetSortOrder();
    left.rowsChanged();
    QVERIFY(!left.horizontalHeader()->isSortIndicatorShown());
  }

  void widthsArePersistedAndRestored() {
    ReportSortState sort;
    ReportList list;
    list.setHeadings("代码,100;证券名称,100;价格,100");
    {
      CReportListView view(list, sort, "101");
      QCOMPARE(view.columnWidth(1), 100);
      view.setColumnWidth(1, 230);
    }  // saved when it goes
    {
      CReportListView view(list, sort, "101");
      QCOMPARE(view.columnWidth(1), 230);
    }
    ReportList wider;
    wider.setHeadings("代码,100;证券名称,100;价格,100;PE,100");
    CReportListView other(wider, sort, "101");  // another column count: the record is ignored
    QCOMPARE(other.columnWidth(1), 100);
  }

  // Typing finds no row, Tab leaves the list, titles sit on the left.
  void keysAndTitles() {
    ReportSortState sort;
    ReportList list;
    list.setHeadings("代码,100;证券名称,100");
    list.rows() = {{"000001", "平安银行"}, {"600036", "招商银行"}};
    QWidget window;
    auto* view = new CReportListView(list, sort, "301", &window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    view->rowsChanged();
    view->setFocus();
    view->selectRow(0);
    QTest::keyClicks(view, "6");
    QCOMPARE(view->selectedRowIndexes(), std::vector<std::size_t>{0});
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QVERIFY(view->horizontalHeader()->defaultAlignment() & Qt::AlignLeft);
  }

  // Without saved widths a column is as wide as its given width or its contents; saved widths
  // stay.
  void columnsFitTheirContentsUnlessWidthsWereSaved() {
    ReportSortState sort;
    ReportList list;
    list.setHeadings("代码,100;总股本,100;很长很长很长很长的一个列标题,100");
    list.rows() = {{"1", "12674298.55", "x"}, {"2", "3", "y"}};
    {
      CReportListView view(list, sort, "401");
      view.resize(600, 300);
      view.rowsChanged();
      const QFontMetrics metrics(view.font());
      QCOMPARE(view.columnWidth(0), 100);
      QVERIFY(view.columnWidth(1) > metrics.horizontalAdvance("12674298.55"));
      QVERIFY(view.columnWidth(2) > view.horizontalHeader()->fontMetrics().horizontalAdvance(
                                        "很长很长很长很长的一个列标题"));
      view.setColumnWidth(1, 90);
    }
    CReportListView again(list, sort, "401");
    again.rowsChanged();
    QCOMPARE(again.columnWidth(1), 90);  // the user's width is kept
  }

 private:
  QTemporaryDir profile_;
};

}  // namespace quillon

QTEST_MAIN(quillon::ReportListViewTest)
#include "report_list_view_test.moc"
