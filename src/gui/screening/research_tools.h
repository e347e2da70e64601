#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/data/stock_ref.h"
#include "core/db/app_database.h"
#include "core/history/price_store.h"
#include "core/screening/criteria.h"
#include "core/state/app_state.h"

namespace quillon {

class CChartPanel;

// What a research tool is handed when its button is pressed: the stocks of the current result
// list and what it works over.
struct ResearchContext {
  AppState& state;
  Prompter& prompter;
  AppDatabase* server;               // the server database; none offline
  PriceStore& store;                 // brought up to date before the tool opens
  std::vector<StockRef> stocks;      // the current result list, in its order
  std::optional<StockRef> selected;  // its selected row
  const Table& stockList;            // the stock list's rows, for the export of their fields
  QWidget* parent;
  // What a tool asks of the screening panel: the charts it lends, a stock list narrowed to the
  // given codes, and a panel of the main view.
  std::function<CChartPanel&()> charts;
  std::function<void(const std::vector<std::string>&)> narrowStockList;
  std::function<void(int command)> openPanel;
  // The screening panel's criteria and search text, for the tools that replay the screen.
  CriteriaState criteria;
  std::string search;
};

// A research tool of the screening panel: its button and what it opens.
struct ResearchTool {
  const char* caption;
  const char* id;  // the button's object name
  const char* tip;
  bool needsLogin;  // works on the server database
  void (*open)(ResearchContext& context);
  // The tip of a tool that names the data year's years, instead of the fixed one.
  std::string (*datedTip)(const DataYears& years) = nullptr;
};

std::string ToolTipOf(const ResearchTool& tool, const DataYears& years);

// The tools in their two rows: the studies, then the fundamental views.
const std::vector<ResearchTool>& StudyTools();
const std::vector<ResearchTool>& FundamentalTools();

}  // namespace quillon
