/*
 * Defines the buttons of the screening panel's research tools and what each one does. Two static
 * tables pair each caption, object name, tip and login flag with a function that takes a
 * ResearchContext. Most functions open a dialog with exec, so the panel waits until it closes.
 * Others run a study under a progress window, or call back into the panel through the context's
 * functions. Several functions move c.stocks out, so a context serves a single run.
 */
#include "gui/screening/research_tools.h"

#include "core/backtest/screen_backtest.h"
#include "core/base/format.h"
#include "core/data/stock_fields.h"
#include "core/db/database_error.h"
#include "core/db/database_opener.h"
#include "core/fundamentals/fhs_select.h"
#include "core/screening/field_export.h"
#include "core/studies/breakout_study.h"
#include "core/studies/macd_studies.h"
#include "gui/app/kestrel_view.h"
#include "gui/app/long_work.h"
#include "gui/fundamentals/block_money_dialog.h"
#include "gui/fundamentals/chart_panel.h"
#include "gui/fundamentals/fhs_select_dialog.h"
#include "gui/fundamentals/fund_hold_dialog.h"
#include "gui/fundamentals/turnover_chart_dialog.h"
#include "gui/screening/screen_backtest_dialog.h"
#include "gui/studies/rank_select_dialog.h"
#include "gui/studies/trend_track_dialog.h"
#include "gui/studies/week52_top_dialog.h"
#include "gui/ui/text_result_dialog.h"

namespace quillon {
namespace {

// Keeps the stocks' order, which is the result list's order.
std::vector<std::string> CodesOf(const std::vector<StockRef>& stocks) {
  std::vector<std::string> codes;
  codes.reserve(stocks.size());
  for (const StockRef& stock : stocks) codes.push_back(stock.code);
  return codes;
}

// The stock-table lock is held only while the names are read. It is released before the modal
// dialog runs, so the table is not locked while the user works in it.
void OpenGrowth(ResearchContext& c) {
  StockNames names;
  {
    TableLock lock = c.state.locks.acquire(kStockTableLock);
    names = StockNamesOf(c.state.tables.stockTable, c.prompter);
  }
  // This tool has needsLogin set, and runTool returns before calling it without a server, so
  // *c.server is valid here.
  CWeek52TopDlg dialog(
      {*c.server, c.store, c.state.home.path(), c.prompter, c.state.settings.dataYear},
      std::move(names), std::move(c.stocks), c.parent);
  dialog.exec();
}

void OpenRankSelect(ResearchContext& c) {
  CRankSelectDlg dialog(c.state, c.store, c.prompter, std::move(c.stocks), c.parent);
  dialog.exec();
}

void RunHistogramBacktest(ResearchContext& c) {
  // The selected result row, else the stock last clicked.
  if (c.selected) c.state.currentCode = c.selected->code;
  if (c.state.currentCode.empty()) {
    c.prompter.message("请先在结果列表中选择一只股票");
    return;
  }
  ExportReader reader(c.store, c.prompter);
  WriteMacdReport(MacdReport::HistogramBacktest, c.state.currentCode, reader, c.state.home.path(),
                  c.prompter, DataYears(c.state.settings.dataYear));
}

void RunBreakoutStudy(ResearchContext& c) {
  BreakoutStudy study(c.store, c.state.home.path(), c.prompter);
  CLongWork work("智能筛选", c.parent);
  // finish() closes the progress window before any result or message is shown.
  const BreakoutOutcome outcome = study.run(CodesOf(c.stocks), work);
  work.finish();
  // Nothing read, or the files not written: the user has been told, and the old log is not
  // shown as this run's.
  if (!outcome.written) return;
  // The summary and the log it was added to show inside the program; the program stays,
  // unlike a run that ended it. A cancelled run says it counted only the stocks done.
  QString summary = QString::fromStdString(BreakoutSummaryInWords(outcome.totals));
  if (!outcome.note.empty())
    summary += QString::fromStdString("\n最近 120 天的新高" + outcome.note);
  // For example, a run cancelled after 30 stocks puts "只统计了前 30 只股票" before the summary.
  if (outcome.cancelled) {
    summary = QString("已取消: 只统计了前 %1 只股票。\n").arg(outcome.stocksDone) + summary;
  }
  const QString log = QString::fromStdString(outcome.cumulative.string());
  // If the log cannot be shown, the short summary still reaches the user as a message.
  if (!CTextResultDlg::ShowFile(c.parent, log, summary, "智能筛选")) {
    c.prompter.message(outcome.summary);
  }
}

void OpenTrendTrack(ResearchContext& c) {
  // The index stock goes first, so its returns are the first row ahead of the result list.
  std::vector<StockRef> stocks = {kIndexStock};
  stocks.insert(stocks.end(), c.stocks.begin(), c.stocks.end());
  const DataYears years(c.state.settings.dataYear);
  CLongWork work("走势跟踪", c.parent);
  Table rows = YearlyReturns(stocks, c.store, c.prompter, work, years);
  work.finish();
  // The dialog is told whether the long work was cancelled.
  CTrendTrackDlg dialog(std::move(rows), years, c.state.listSort, c.parent, work.cancelled());
  dialog.exec();
}

// The panel's criteria replayed year by year over the database's yearly rows: the logged-in
// database, else the home's own.
void OpenScreenBacktest(ResearchContext& c) {
  // own is declared before database and outlives every use of it, because database may end up
  // referring to own.
  AppDatabase own;
  AppDatabase* database = nullptr;
  try {
    // Any failure to get a database ends the tool with a message that asks the user to log in.
    database = &LoggedInOrHomeDatabase(c.server, c.state.home, own);
  } catch (const std::exception& failure) {
    c.prompter.message(std::string("筛选回测要读数据库里各年的年度数据, 请先登录: ") +
                       failure.what());
    return;
  }
  const DataYears years(c.state.settings.dataYear);
  BacktestOptions options;
  options.criteria = c.criteria;
  options.search = c.search;
  // The replay covers the seven years up to the year before the data year. For example, a data
  // year of 2024 gives from 2017 and to 2023.
  options.from = years.data() - 7;
  options.to = years.data() - 1;
  BacktestResult result;
  {
    CLongWork work("筛选回测", c.parent);
    try {
      const YearlyHistory history = ReadYearlyHistory(*database, YearlyFieldsFor(options.criteria));
      result = RunScreenBacktest(history, options, StoreHistories(c.store),
                                 MarketPeFromDatabase(*database), c.prompter, work);
    } catch (const DatabaseError& error) {
      // The progress window is closed before the message, so the message is not hidden behind it.
      work.finish();
      c.prompter.message(std::string("读不出年度数据: ") + error.what());
      return;
    }
    work.finish();
  }
  // A cancelled replay shows nothing at all, not even partial years.
  if (result.cancelled) return;
  CScreenBacktestDlg dialog(result.years, BacktestCriteriaText(options), c.state.listSort,
                            c.parent);
  dialog.exec();
}

// These three tools only ask the main view to open a panel by command number.
void OpenPositions(ResearchContext& c) { c.openPanel(kCommandPositions); }
void OpenWaveLog(ResearchContext& c) { c.openPanel(kCommandWaveLog); }
void OpenStatistics(ResearchContext& c) { c.openPanel(kCommandStatistics); }

void OpenFundHoldings(ResearchContext& c) {
  CFundHoldDlg dialog(*c.server, c.prompter, c.state.listSort, DataYears(c.state.settings.dataYear),
                      c.parent);
  // The stock list is narrowed only after an accepted dialog that chose at least one code.
  if (dialog.exec() != QDialog::Accepted || dialog.codes().empty()) return;
  c.narrowStockList(dialog.codes());
}

void OpenFhsSelect(ResearchContext& c) {
  CFhsSelectDlg dialog(c.state.home.dataFile(kFhsFile), CodesOf(c.stocks),
                       c.state.tables.stockTable, c.charts(), c.prompter, c.parent);
  dialog.exec();
}

void OpenBlockMoney(ResearchContext& c) {
  CBlockMoneyDlg dialog(c.server, c.charts(), c.prompter, DataYears(c.state.settings.dataYear),
                        c.parent);
  dialog.exec();
}

void OpenBlockProfit(ResearchContext& c) {
  CBlockProfitDlg dialog(c.server, c.charts(), c.prompter, c.state.listSort, c.parent);
  dialog.exec();
}

void OpenTurnoverChart(ResearchContext& c) {
  CTurnoverChartDlg dialog(std::move(c.stocks), c.server, c.prompter, c.parent);
  dialog.exec();
}

void ExportListFields(ResearchContext& c) {
  // Works on the rows of the stock list, not on the result list in c.stocks.
  const FieldExportResult result =
      ExportFields(c.stockList, c.state.tables.stockTable, c.state.settings.dataYear,
                   c.state.home.exportFolder());
  c.prompter.message(FieldExportMessage(result));
}

}  // namespace

std::string ToolTipOf(const ResearchTool& tool, const DataYears& years) {
  // A dated tip takes precedence over the fixed text, which is empty for those tools.
  return tool.datedTip ? tool.datedTip(years) : std::string(tool.tip);
}

const std::vector<ResearchTool>& StudyTools() {
  // A function-local static is built once and lives until the program ends. Buttons capture
  // references to these entries, so the entries must never move or be destroyed.
  static const std::vector<ResearchTool> tools = {
      {"52WeekTop", "id1547", "增长表、按月轮动回测和买入记录 (需要登录)", true, &OpenGrowth},
      {"macd", "macd", "逐年比较 MACD 柱线策略与持有的收益 (需要登录)", true, &OpenRankSelect},
      {"柱线回测", "id1028", "", false, &RunHistogramBacktest,
       [](const DataYears& years) {
         // The two fixed dates are passed through years.shiftedDate before they appear in the tip.
         return Format("所选股票 %s 到 %s 的柱线正负回测, 写成报告",
                       years.shiftedDate("2011-10-25").c_str(),
                       years.shiftedDate("2012-10-25").c_str());
       }},
      {"智能筛选", "id1027", "在每日价格中统计创新高后先涨 20% 的比例, 写到 log3 文件夹 (需要登录)",
       true, &RunBreakoutStudy},
      {"走势跟踪", "id1551", "", false, &OpenTrendTrack,
       [](const DataYears& years) {
         // The tip's range runs from years.returnsFirst() to the data year.
         return Format("指数和结果列表中股票 %d 到 %d 年每年的涨跌", years.returnsFirst(),
                       years.data());
       }},
      {"筛选回测", "screenBacktest",
       "用现在的筛选条件逐年回放: 每年只用当年的年度数据选股, 五月买入持有一年, "
       "与指数和全部股票比较",
       false, &OpenScreenBacktest},
      {"配对持仓", "positions", "上市公司参股其他上市公司的记录和今天的价值 (Ctrl+Alt+1)", false,
       &OpenPositions},
      {"配对波动记录", "waveLog", "两只股票的配对和它们之间切换的逐日回放 (Ctrl+Alt+3)", false,
       &OpenWaveLog},
  };
  return tools;
}

const std::vector<ResearchTool>& FundamentalTools() {
  // Same shape as StudyTools. These tools make up the second row of buttons.
  static const std::vector<ResearchTool> tools = {
      {"财务统计", "statistics", "ROE、毛利率、PE、PB 六年的均值和均方差 (需要登录, Ctrl+Alt+2)",
       true, &OpenStatistics},
      {"机构持股", "fundHold", "", true, &OpenFundHoldings,
       [](const DataYears& years) {
         return Format("%d 年各季机构持股, 按第四季增长缩小股票列表 (需要登录)",
                       years.holdingsYear());
       }},
      {"FHS选股", "fhsSelect", "机构持股上涨而股价没有上涨的股票", false, &OpenFhsSelect},
      {"板块资金", "blockMoney", "资金流入流出和持股比例变化最大的十个板块或行业 (需要登录)", true,
       &OpenBlockMoney},
      {"历年利润", "blockProfit", "板块和行业的资金排名 (需要登录)", true, &OpenBlockProfit},
      {"成交量图表", "turnoverChart", "结果列表中股票的平均换手率 (需要登录)", true,
       &OpenTurnoverChart},
      {"导出资料", "id1498", "把股票列表各行业的历年资料写到 export 文件夹", false,
       &ExportListFields},
  };
  return tools;
}

}  // namespace quillon
