#include "gui/fundamentals/turnover_chart_dialog.h"

#include <QHBoxLayout>
#include <algorithm>

#include "core/db/database_error.h"
#include "core/fundamentals/turnover.h"

namespace quillon {
namespace {

const QColor kSeriesColors[] = {QColor(255, 0, 0),  QColor(255, 165, 0), QColor(255, 255, 0),
                                QColor(0, 200, 0),  QColor(0, 255, 255), QColor(0, 0, 255),
                                QColor(255, 0, 255)};

}  // namespace

CTurnoverChartDlg::CTurnoverChartDlg(std::vector<StockRef> stocks, AppDatabase* server,
                                     Prompter& prompter, QWidget* parent)
    : QDialog(parent), listed_(std::move(stocks)), database_(server), prompter_(prompter) {
  setObjectName("turnoverChart");
  setWindowTitle("成交量图表");
  std::sort(listed_.begin(), listed_.end());
  stocks_ = new CTextListBox("股票", "stocks", this);
  SetStockEntries(*stocks_, listed_, " ");
  stocks_->setMaximumWidth(220);
  connect(stocks_, &QListWidget::itemSelectionChanged, this, &CTurnoverChartDlg::showSelected);
  chart_ = new CChartControl(this);
  chart_->setObjectName("turnover");
  chart_->setEmptyText(server == nullptr ? "需要登录服务器" : "请选择股票");
  chart_->setChartType(CChartControl::Type::Line);
  chart_->setPlotBackground(QColor(127, 127, 127));
  chart_->setColumnCount(static_cast<int>(kTurnoverWindows.size()));
  for (std::size_t i = 0; i < kTurnoverWindows.size(); ++i) {
    chart_->setColumn(static_cast<int>(i) + 1);
    chart_->setColumnLabel(QString("%1日").arg(kTurnoverWindows[i]));
    chart_->setSeriesColor(static_cast<int>(i) + 1, kSeriesColors[i]);
  }
  chart_->refresh();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(stocks_);
  layout->addWidget(chart_, 1);
  resize(1000, 560);
}

void CTurnoverChartDlg::showSelected() {
  const auto selected = stocks_->selectedIndex();
  if (!selected || *selected >= listed_.size() || database_ == nullptr) return;
  const std::string& code = listed_[*selected].code;
  TurnoverSeries series;
  try {
    series = ReadTurnover(*database_, code);
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
    return;
  }
  chart_->setRowCount(static_cast<int>(kTurnoverPoints));
  for (int row = 1; row <= static_cast<int>(kTurnoverPoints); ++row) {
    chart_->setRow(row);
    chart_->setRowLabel(QString());
  }
  for (std::size_t column = 0; column < series.size(); ++column) {
    const std::vector<float> values = LastTwenty(series[column]);
    for (std::size_t row = 0; row < kTurnoverPoints; ++row) {
      // A window without rates is drawn empty.
      chart_->setData(static_cast<int>(row) + 1, static_cast<int>(column) + 1,
                      row < values.size() ? values[row] : 0.0, row >= values.size());
    }
  }
  chart_->setTitle(stocks_->item(static_cast<int>(*selected))->text());
  chart_->setEmptyText(QString("%1 没有换手率数据").arg(QString::fromStdString(code)));
  chart_->refresh();
}

}  // namespace quillon
