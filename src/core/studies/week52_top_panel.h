#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/prompter.h"
#include "core/data/stock_fields.h"
#include "core/data/stock_ref.h"
#include "core/data/table.h"
#include "core/db/app_database.h"
#include "core/history/export_reader.h"
#include "core/studies/buy_record.h"
#include "core/studies/growth_builder.h"
#include "core/studies/rotation_backtest.h"
#include "core/studies/saved_picks.h"

namespace quillon {

// A code and the day of buying, selling or starting to track, "%Y-%m-%d".
struct BuyDetail {
  std::string code;
  std::string date;
};

// Asks the user for a code and a date, starting from the given ones; the code can be locked.
// Nothing when the user cancels.
using AskBuyDetail = std::function<std::optional<BuyDetail>(const BuyDetail&, bool codeEditable)>;

// The settings of the growth dialog.
struct Week52TopSettings {
  // Seven years before the data year to the one after it; the panel starts on the one after.
  int year = DataYears::kDefault + 1;
  int month = 2;     // 1 to 12
  int topIndex = 2;  // 0: 100, 1: 80, 2: 50 stocks
  bool noHeader = false;
  bool latest = false;
  bool fullUpdate = false;  // "全部更新": set by every builder when it starts

  RotationSettings rotation() const;
};

// What the growth dialog shows and does: the stock list handed over by the screening panel
// (the index first), the builders of the growth tables, the rotation backtest with the month's
// picks and their saved copies, and the buy record with the shareholder counts.
class Week52TopPanel {
 public:
  struct Services {
    AppDatabase& database;
    PriceStore& store;
    std::filesystem::path home;
    Prompter& prompter;
    int dataYear = DataYears::kDefault;
  };

  // The stock list gets the index first, then the given stocks.
  Week52TopPanel(Services services, StockNames names, std::vector<StockRef> stocks);

  Week52TopSettings& settings() { return settings_; }
  // The years of the data year the panel works in.
  DataYears years() const { return DataYears(services_.dataYear); }
  // The stock list's texts ("600000-浦发银行") and codes, the index first.
  std::vector<std::string> stocks() const;
  const std::vector<StockRef>& stockRefs() const { return stocks_; }
  std::vector<std::string> codes() const;
  // The code of a stock list row or of a pick; empty beyond the list.
  std::string stockCode(std::size_t index) const;
  std::string pickCode(std::size_t index) const;

  // A builder after "是否继续?"; nothing when the user said no. The message says what was
  // written, or that the table was left as it was.
  std::optional<GrowthBuildOutcome> build(GrowthBuild build, StudyProgress& progress);
  void setToday(std::chrono::sys_days today) { today_ = today; }

  // The backtest for the settings' year; the picks follow the held codes when the run reached
  // the settings' month. The front end shows the summary of a completed run.
  RotationResult runRotation(StudyProgress& progress);

  const std::vector<std::string>& picks() const { return picks_; }
  // The picks one row a pick, as lists copy and save them: 代码, 名称, 状态 (持有 and 已卖 as
  // 标记 marked the pick, or empty).
  Table pickRows() const;
  std::string picksCountText() const;
  // "输出": the picks to "<home>/<year>-11desstock.txt", opened with the viewer.
  std::filesystem::path exportPicks();
  void savePicks();
  void loadPicks();
  void deletePick(std::optional<std::size_t> index);
  void clearPicks();

  const std::vector<BuyEntry>& bought() const { return bought_; }
  const std::vector<BuyEntry>& sold() const { return sold_; }
  const std::vector<BuyEntry>& tracked() const { return tracked_; }
  void loadRecord();
  // Each answers whether the record changed.
  bool addBought(const AskBuyDetail& ask);
  bool deleteBought(std::optional<std::size_t> index);
  bool sell(std::optional<std::size_t> index, const AskBuyDetail& ask);
  bool trackPick(std::optional<std::size_t> index, const AskBuyDetail& ask);
  // Starts tracking a code after "添加跟踪, 是否继续?" and the date; "exist" when it is tracked.
  bool track(const std::string& code, const AskBuyDetail& ask);
  bool deleteTracked(std::optional<std::size_t> index);
  // Each pick gets the stock's name and " 持有" / " 已卖" when it is in the bought or sold list.
  void markPicks();

  // The shareholder counts of a stock.
  void showHolders(const std::string& code);
  const std::vector<HolderCount>& holders() const { return holders_; }

 private:
  std::string nameOf(const std::string& code) const;
  static bool listed(const std::vector<BuyEntry>& entries, const std::string& code);
  std::string today() const;

  Services services_;
  StockNames names_;
  std::vector<StockRef> stocks_;
  Week52TopSettings settings_;
  std::optional<std::chrono::sys_days> today_;
  std::vector<std::string> picks_;
  std::vector<BuyEntry> bought_, sold_, tracked_;
  std::vector<HolderCount> holders_;
  BuyRecord record_;
  SavedPicks saved_;
};

}  // namespace quillon
