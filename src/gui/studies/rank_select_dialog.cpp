/*
 * Lists the given stocks and, for the selected one, charts a pair of bars per year: the return
 * from holding against the return of the histogram strategy. Selecting a row calls showStock,
 * which also stores the code as the current code in the shared AppState. writeIndicatorReport
 * works on whatever current code AppState holds, which may have been set before this dialog
 * opened. Both methods read prices through a new ExportReader over the store and prompter, for the
 * years given by the data year setting.
 */
#include "gui/studies/rank_select_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/format.h"
#include "core/studies/macd_studies.h"

namespace quillon {

CRankSelectDlg::CRankSelectDlg(AppState& state, PriceStore& store, Prompter& prompter,
                               std::vector<StockRef> stocks, QWidget* parent)
    : QDialog(parent),
      state_(state),
      store_(store),
      prompter_(prompter),
      listed_(std::move(stocks)) {
  setObjectName("dialog384");
  setWindowTitle("排行选股 - MACD 柱线策略与持有的逐年收益");
  stocks_ = new CTextListBox("股票", "id1325", this);
  SetStockEntries(*stocks_, listed_, "-");
  chart_ = new CChartControl(this);
  chart_->setObjectName("id1503");
  chart_->setChartType(CChartControl::Type::Bar);
  // Chart columns are numbered from 1. Column 1 holds the holding return and column 2 the strategy
  // return, matching the setData calls in showStock.
  chart_->setColumnCount(2);
  chart_->setColumn(1);
  chart_->setColumnLabel("持有收益");
  chart_->setColumn(2);
  chart_->setColumnLabel("策略收益");
  chart_->setEmptyText("请选择股票");
  chart_->refresh();
  // The original's caption was "Button1": the button says what it does.
  auto* report = new QPushButton("写指标报告", this);
  report->setObjectName("id1498");
  report->setToolTip(QString::fromStdString(
      Format("把当前股票 %d 年的指标写成报告并打开", DataYears(state_.settings.dataYear).data())));
  report->setAutoDefault(false);
  connect(report, &QPushButton::clicked, this, &CRankSelectDlg::writeIndicatorReport);
  // A selection change that leaves no row selected is ignored, so the last chart and current code
  // stay as they were.
  connect(stocks_, &QListWidget::itemSelectionChanged, this, [this] {
    if (const auto index = stocks_->selectedIndex()) showStock(*index);
  });
  auto* left = new QVBoxLayout;
  left->addWidget(stocks_, 1);
  left->addWidget(report);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addWidget(chart_, 3);
  resize(1000, 560);
}

void CRankSelectDlg::showStock(std::size_t index) {
  // An index past the end leaves both the chart and the current code unchanged.
  if (index >= listed_.size()) return;
  const std::string& code = listed_[index].code;
  // The code becomes current before any prices are read, so a stock with no data still becomes the
  // report's target.
  state_.currentCode = code;
  ExportReader reader(store_, prompter_);
  const std::vector<StrategyChartRow> rows =
      StrategyChartRows(code, reader, DataYears(state_.settings.dataYear));
  chart_->setTitle(QString::fromStdString(listed_[index].text("-")));
  // This text is for when StrategyChartRows returns no rows for this code.
  chart_->setEmptyText(QString("%1 没有价格数据").arg(QString::fromStdString(code)));
  chart_->setRowCount(static_cast<int>(rows.size()));
  // Chart rows start at 1 while the vector starts at 0: chart row 1 takes rows[0], and chart row 3
  // takes rows[2].
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
    const StrategyChartRow& year = rows[static_cast<std::size_t>(row - 1)];
    chart_->setRow(row);
    chart_->setRowLabel(QString::fromStdString(year.label));
    chart_->setData(row, 1, year.holdReturn);
    chart_->setData(row, 2, year.strategyReturn);
  }
  chart_->refresh();
}

void CRankSelectDlg::writeIndicatorReport() {
  if (state_.currentCode.empty()) {
    prompter_.message("请先选择股票");
    return;
  }
  ExportReader reader(store_, prompter_);
  WriteMacdReport(MacdReport::Indicator, state_.currentCode, reader, state_.home.path(), prompter_,
                  DataYears(state_.settings.dataYear));
}

}  // namespace quillon
