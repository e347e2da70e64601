#include "gui/fundamentals/block_money_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/db/database_error.h"

namespace quillon {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

constexpr int kTopHoldExtraWidth = 5000;
const QColor kMoneyColor(192, 57, 43);  // 金额: brick red
const QColor kScaleColor(30, 132, 73);  // 比例: dark green

}  // namespace

void DrawRanking(CChartControl& chart, const RankingChart& ranking) {
  chart.setChartType(CChartControl::Type::Line);
  chart.setRowCount(static_cast<int>(ranking.labels.size()));
  chart.setColumnCount(2);
  chart.setColumn(1);
  chart.setColumnLabel("金额");
  chart.setColumn(2);
  chart.setColumnLabel("比例");
  for (std::size_t i = 0; i < ranking.labels.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    chart.setRow(row);
    chart.setRowLabel(Text(ranking.labels[i]));
    chart.setData(row, 1, ranking.money[i]);
    chart.setData(row, 2, ranking.scale[i]);
  }
  // Colours that read on white; the axis follows the values.
  chart.setSeriesColor(1, kMoneyColor);
  chart.setSeriesColor(2, kScaleColor);
  chart.setEmptyText("没有数据");
  chart.setTitle(Text(ranking.title()));
  chart.refresh();
}

CSectorRankingDlg::CSectorRankingDlg(AppDatabase* server, CChartPanel& charts, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent),
      database_(server),
      charts_(charts),
      owner_(charts.parentWidget()),
      prompter_(prompter) {
  controls_ = new QVBoxLayout;
  group_ = new QButtonGroup(this);
  auto* groupRow = new QHBoxLayout;
  for (const auto& [caption, id] : {std::pair{"板块", 0}, std::pair{"行业", 1}}) {
    auto* radio = new QRadioButton(caption, this);
    radio->setObjectName(QString("group%1").arg(id));
    group_->addButton(radio, id);
    groupRow->addWidget(radio);
  }
  group_->button(0)->setChecked(true);
  connect(group_, &QButtonGroup::idClicked, this,
          [this](int id) { fillGroups(static_cast<SectorGroup>(id)); });
  controls_->addLayout(groupRow);
  ranking_ = new QButtonGroup(this);
  for (int id = 0; id < 4; ++id) {
    auto* radio = new QRadioButton(kSectorRankings[id], this);
    radio->setObjectName(QString("ranking%1").arg(id));
    ranking_->addButton(radio, id);
    controls_->addWidget(radio);
  }
  ranking_->button(0)->setChecked(true);
  connect(ranking_, &QButtonGroup::idClicked, this, &CSectorRankingDlg::drawRanking);
  groups_ = new CTextListBox("板块", "groups", this);
  controls_->addWidget(groups_, 1);
  chart_ = new CChartControl(this);
  chart_->setObjectName("ranking");
  chart_->setEmptyText(server == nullptr ? "需要登录服务器" : "没有数据");
  chart_->refresh();
  auto* frame = new QWidget(this);
  frame->setObjectName("frame");
  auto* charts_column = new QVBoxLayout;
  charts_column->addWidget(chart_, 1);
  charts_column->addWidget(frame, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(controls_);
  layout->addLayout(charts_column, 1);
  if (parent != nullptr) resize(parent->window()->size());
  charts_.lendTo(frame);
}

CSectorRankingDlg::~CSectorRankingDlg() { charts_.giveBackTo(owner_); }

void CSectorRankingDlg::fillGroups(SectorGroup group) {
  if (database() == nullptr) return;
  try {
    groups_->setEntries(SectorGroupNames(*database_, group));
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
  }
}

void CSectorRankingDlg::drawRanking() {
  if (database() == nullptr) return;
  try {
    DrawRanking(*chart_, RankSectors(*database_, static_cast<SectorGroup>(group_->checkedId()),
                                     ranking_->checkedId()));
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
  }
}

CBlockMoneyDlg::CBlockMoneyDlg(AppDatabase* server, CChartPanel& charts, Prompter& prompter,
                               const DataYears& years, QWidget* parent)
    : CSectorRankingDlg(server, charts, prompter, parent), years_(years) {
  setObjectName("dialog389");
  // Each window is titled by what it shows (the original's titles all read "FHS选股").
  setWindowTitle("板块资金");
  auto* top = new QPushButton("top 100", this);
  top->setObjectName("top100");
  top->setToolTip(QString::fromStdString(years.shiftedDate("2011-03-31")) +
                  " 机构持股市值最大的 100 只股票");
  top->setEnabled(this->database() != nullptr);
  connect(top, &QPushButton::clicked, this, &CBlockMoneyDlg::openTopHoldings);
  controls()->addWidget(top);
  fillGroups(SectorGroup::Block);
  drawRanking();
}

void CBlockMoneyDlg::openTopHoldings() {
  CTopHoldDlg top(database(), prompter(), years_, this);
  top.exec();
}

CBlockProfitDlg::CBlockProfitDlg(AppDatabase* server, CChartPanel& charts, Prompter& prompter,
                                 ReportSortState& sort, QWidget* parent)
    : CSectorRankingDlg(server, charts, prompter, parent) {
  setObjectName("dialog395");
  setWindowTitle("历年利润");
  profitList_.setHeadings(kSectorProfitColumnSpec);
  profits_ = new CReportListView(profitList_, sort, "106", this);
  controls()->addWidget(new QLabel("历年利润", this));
  controls()->addWidget(profits_, 1);
  fillGroups(SectorGroup::Block);
  drawRanking();
}

CBlockProfitDlg::~CBlockProfitDlg() { delete profits_; }

CTopHoldDlg::CTopHoldDlg(AppDatabase* database, Prompter& prompter, const DataYears& years,
                         QWidget* parent)
    : QDialog(parent) {
  setObjectName("dialog391");
  setWindowTitle(QString::fromStdString(years.shiftedDate("2011-03-31")) +
                 " 机构持股市值最大的 100 只股票");
  // The chart is far wider than the window: its title and legend stand above it, in view.
  title_ = new QLabel(this);
  title_->setObjectName("topHoldingsTitle");
  title_->setTextFormat(Qt::RichText);
  scroller_ = new QScrollArea(this);
  scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chart_ = new CChartControl;
  chart_->setObjectName("topHoldings");
  chart_->setLegendShown(false);
  scroller_->setWidget(chart_);
  scroller_->viewport()->installEventFilter(this);
  QScrollBar* bar = scroller_->horizontalScrollBar();
  bar->setSingleStep(50);
  bar->setPageStep(500);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(scroller_);
  resize(parent != nullptr ? parent->window()->width() : 1000, 520);
  chart_->setEmptyText("没有数据");
  if (database == nullptr) {
    title_->setText("需要登录服务器");
    return;
  }
  try {
    DrawRanking(*chart_, TopHoldings(*database, years));
  } catch (const DatabaseError& error) {
    prompter.error(error.what());
  }
  title_->setText(
      QString("<b>%1</b>&nbsp;&nbsp;<span style='color:%2'>■ 金额</span>&nbsp;&nbsp;"
              "<span style='color:%3'>■ 比例</span>")
          .arg(chart_->title().toHtmlEscaped(), kMoneyColor.name(), kScaleColor.name()));
  chart_->setTitle(QString());
  chart_->refresh();
}

bool CTopHoldDlg::eventFilter(QObject* watched, QEvent* event) {
  // Always 5000 pixels wider than what shows: the scroll position runs from 0 to 5000.
  if (watched == scroller_->viewport() && event->type() == QEvent::Resize) {
    const QSize shown = scroller_->viewport()->size();
    chart_->resize(shown.width() + kTopHoldExtraWidth, shown.height());
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quillon
