// The report list on screen: the model over the rows, the shared sort direction and the widths
// kept in the profile.

#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "ui/report_list_view.h"

namespace quillon {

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
    left.model().rowsChanged();
    right.model().rowsChanged();
    QCOMPARE(left.model().rowCount(), 3);
    QCOMPARE(left.model().headerData(1, Qt::Horizontal).toString(), QString("PE"));
    QCOMPARE(left.model().data(left.model().index(0, 0)).toString(), QString("600036"));

    left.selectRow(0);  // 600036 stays selected through the sort
    emit left.horizontalHeader()->sectionClicked(1);
    QCOMPARE(left.model().data(left.model().index(0, 1)).toString(), QString("7"));
    QCOMPARE(left.selectedRowIndexes(), std::vector<std::size_t>{1});
    QCOMPARE(left.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    emit right.horizontalHeader()->sectionClicked(1);  // the other list: descending
    QCOMPARE(right.model().data(right.model().index(0, 1)).toString(), QString("3"));
    QCOMPARE(right.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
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

 private:
  QTemporaryDir profile_;
};

}  // namespace quillon

QTEST_MAIN(quillon::ReportListViewTest)
#include "report_list_view_test.moc"
