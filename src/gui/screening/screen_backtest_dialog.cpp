/*
 * Shows the result of a screen's yearly replay as a table, a summary and two charts. The table
 * rows and summary lines come from all the years. The charts only use years whose skipped text is
 * empty. Both charts go through Fill, which sets three series per row from a value function: first
 * the yearly returns in percent, then the chained compound value. The list view is deleted by hand
 * ahead of the other children.
 */
#include "gui/screening/screen_backtest_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

namespace quillon {
namespace {

// Indexed by column minus one. Column 1 is the screen, column 2 the index, column 3 all stocks.
const char* const kSeries[] = {"筛选", "指数 999999", "全部股票"};
const QColor kColors[] = {QColor(200, 0, 0), QColor(0, 90, 200), QColor(120, 120, 120)};

// Rows are the screened years, columns the screen, the index and all stocks.
void Fill(CChartControl& chart, const std::vector<const BacktestYear*>& years,
          const std::function<double(std::size_t index, int column)>& value) {
  // Both rows and columns count from 1. With no years the chart has zero rows and shows the empty
  // text.
  chart.setRowCount(static_cast<int>(years.size()));
  chart.setColumnCount(3);
  for (int column = 1; column <= 3; ++column) {
    chart.setColumn(column);
    chart.setColumnLabel(kSeries[column - 1]);
    chart.setSeriesColor(column, kColors[column - 1]);
  }
  for (std::size_t i = 0; i < years.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    chart.setRow(row);
    chart.setRowLabel(QString::number(years[i]->year));
    for (int column = 1; column <= 3; ++column) chart.setData(row, column, value(i, column));
  }
  chart.setEmptyText("没有筛选过的年份");
  chart.refresh();
}

double ReturnOf(const BacktestYear& year, int column) {
  // Any column other than 1 or 2 reads the all-stocks return.
  return column == 1 ? year.screen : column == 2 ? year.index : year.allStocks;
}

}  // namespace

CScreenBacktestDlg::CScreenBacktestDlg(const std::vector<BacktestYear>& years,
                                       const std::string& criteria, ReportSortState& sort,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("screenBacktest");
  setWindowTitle("筛选回测");
  rows_.setHeadings(kBacktestColumnSpec);
  rows_.rows() = BacktestRows(years);
  view_ = new CReportListView(rows_, sort, "screenBacktest", this);
  view_->setObjectName("years");
  QString lines;
  for (const std::string& line : BacktestSummaryLines(SummarizeBacktest(years))) {
    lines += QString::fromStdString(line) + "\n";
  }
  criteria_ = new QLabel(QString::fromStdString(criteria), this);
  criteria_->setObjectName("criteria");
  criteria_->setWordWrap(true);
  criteria_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_ = new QLabel(lines.trimmed(), this);
  summary_->setObjectName("summary");
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  std::vector<const BacktestYear*> screened;
  for (const BacktestYear& year : years) {
    // A year with a skipped reason set stays in the table but does not appear in either chart.
    if (year.skipped.empty()) screened.push_back(&year);
  }
  returns_ = new CChartControl(this);
  returns_->setObjectName("returns");
  returns_->setChartType(CChartControl::Type::Bar);
  returns_->setValueAxisTitle("%");
  // A year's screen is held from May of the year after to April of the one after that: the
  // titles say so, the labels stay short enough to read.
  // The first year's months stand for all: a title of every period does not fit the chart.
  const std::vector<const BacktestYear*> first(screened.begin(),
                                               screened.begin() + (screened.empty() ? 0 : 1));
  returns_->setTitle(QString::fromStdString(HoldingPeriodsTitle("每年的收益 %", first)));
  Fill(*returns_, screened,
       [&](std::size_t i, int column) { return ReturnOf(*screened[i], column) * 100; });
  compound_ = new CChartControl(this);
  compound_->setObjectName("compound");
  compound_->setChartType(CChartControl::Type::Line);
  compound_->setTitle("复合价值 (开始为 1; 每年的筛选持有于次年五月至再次年四月)");
  // Each series starts at 1.0 and is multiplied by (1 + return) every year. Returns of 0.10 and
  // then -0.20 give 1.10 and then 0.88. chain[i] holds the value after year i.
  std::vector<double> value(3, 1.0);
  std::vector<std::vector<double>> chain;
  for (const BacktestYear* year : screened) {
    for (int column = 1; column <= 3; ++column) {
      value[static_cast<std::size_t>(column - 1)] *= 1 + ReturnOf(*year, column);
    }
    chain.push_back(value);
  }
  // Fill calls the lambda before returning, so the reference to the local chain stays valid.
  Fill(*compound_, screened, [&chain](std::size_t i, int column) {
    return chain[i][static_cast<std::size_t>(column - 1)];
  });

  auto* charts = new QHBoxLayout;
  charts->addWidget(returns_, 1);
  charts->addWidget(compound_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(criteria_);
  layout->addWidget(view_, 2);
  layout->addWidget(summary_);
  layout->addLayout(charts, 3);
  view_->rowsChanged();
  // The dialog covers the parent's window inset by 20 pixels on each side.
  if (parent != nullptr) setGeometry(parent->window()->geometry().adjusted(20, 20, -20, -20));
}

// The list goes first: it saves its widths while its rows are still there.
CScreenBacktestDlg::~CScreenBacktestDlg() { delete view_; }

}  // namespace quillon
