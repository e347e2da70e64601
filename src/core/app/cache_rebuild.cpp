#include "core/app/cache_rebuild.h"

#include <ctime>

#include "core/base/calendar.h"
#include "core/base/data_years.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/cache_files.h"
#include "core/data/hand_over.h"
#include "core/data/market_from_stocks.h"
#include "core/data/stock_fields.h"
#include "core/db/data_market_set.h"
#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/history/price_store.h"

namespace quillon {
namespace {

constexpr int kViewColumns = kScalarFieldCount - 1 + kYearlyFieldCount * kYearSlots;  // 260

// The view delivers its yearly columns year by year; the table keeps them field by field.
void RegroupYearly(Row& row) {
  if (row.size() != kStockRowSize) return;
  Row regrouped;
  regrouped.reserve(kStockRowSize, 4096);
  for (int i = 0; i < kScalarFieldCount; ++i) regrouped.push_back(row[static_cast<std::size_t>(i)]);
  constexpr auto kScalars = static_cast<std::size_t>(kScalarFieldCount);
  constexpr auto kFields = static_cast<std::size_t>(kYearlyFieldCount);
  for (std::size_t f = 0; f < kFields; ++f) {
    for (std::size_t y = 0; y < static_cast<std::size_t>(kYearSlots); ++y) {
      regrouped.push_back(row[kScalars + y * kFields + f]);
    }
  }
  row = std::move(regrouped);
}

void Report(const std::string& text, Prompter& prompter, std::vector<std::string>& errors) {
  prompter.error(text);
  errors.push_back(text);
}

// The stock view into the staging table; false when a query fails (the staging table is then
// empty). Rows the count promised but the view did not deliver are left out, not kept empty.
bool ReadStockRows(AppDatabase& database, Table& staging, Prompter& prompter,
                   std::vector<std::string>& errors) {
  staging.clear();
  int count = 0;
  try {
    Recordset rows = database.query("select count(*) as cot from mainview");
    count = std::max(ReadInt(rows.text("cot")), 0);
  } catch (const DatabaseError& error) {
    Report(std::string("出错了") + error.what(), prompter, errors);
    return false;
  }
  staging.assign(static_cast<std::size_t>(count), Row());
  std::size_t delivered = 0;
  try {
    Recordset stocks = database.query("select * from mainview order by code");
    for (Row& row : staging) {
      if (stocks.isEOF()) break;
      row.reserve(kStockRowSize, 4096);
      for (int column = 0; column < kViewColumns; ++column) row.push_back(stocks.text(column));
      row.insert(kScalarFieldCount - 1, "*");
      ++delivered;
      stocks.moveNext();
    }
  } catch (const DatabaseError& error) {
    staging.clear();
    Report(std::string("出错了") + error.what(), prompter, errors);
    return false;
  }
  staging.resize(delivered);
  if (delivered == 0) {
    // A new database: an empty stock table would only replace the cache with nothing.
    Report(kNoDataYet, prompter, errors);
    return false;
  }
  for (Row& row : staging) RegroupYearly(row);
  return true;
}

// Nine rows: pe, pb and roe for 沪深300, 上证Ａ股 and 深证成指, each the label, the current
// value, the average and the data year down to nine years before it, all from the first row of
// the market figures. Failed when the query fails, NoIndexFigures when the table has no row (the
// rows then hold their labels only), OtherYear when the table lacks a column of the data year
// (the staging table is then empty).
enum class MarketRead { Read, NoIndexFigures, Failed, OtherYear };

MarketRead ReadMarketRows(AppDatabase& database, const DataYears& years, Table& staging,
                          Prompter& prompter, std::vector<std::string>& errors) {
  static const char* const kIndexes[] = {"hs300", "shanga", "shenchen"};
  static const char* const kMeasures[] = {"pe", "pb", "roe"};
  staging.clear();
  try {
    // No row is no failure: the indexes' figures are in few public files, the computed rows
    // stand in for them, and there is nothing of another year to mistake for this one's.
    if (!HasMarketRow(database)) {
      staging = EmptyIndexMarketRows(years);
      return MarketRead::NoIndexFigures;
    }
    if (const auto missing = MissingColumns(database, "market", MarketColumns(years));
        !missing.empty()) {
      // Blank figures for the years the table lacks would pass for data.
      Report(Format("出错了: 市场数据 (market) 缺少数据年份 %d 的列 %s; "
                    "请先运行 quillon-cli init-server --data-year %d",
                    years.data(), missing.front().substr(1, missing.front().size() - 2).c_str(),
                    years.data()),
             prompter, errors);
      return MarketRead::OtherYear;
    }
    CDataMarketSet market(database, years);
    market.open();
    staging.assign(kIndexMarketRows, Row());
    for (int r = 0; r < kIndexMarketRows; ++r) {
      const std::string index = kIndexes[r % 3];
      const std::string measure = kMeasures[r / 3];
      Row row = {kIndexMarketLabels[r], market.value(index + measure),
                 market.value(std::string(index).append("avg").append(measure))};
      for (int year = years.marketNewest(); year >= years.marketOldest(); --year) {
        row.push_back(
            market.value(std::string(index).append(std::to_string(year)).append(measure)));
      }
      staging[static_cast<std::size_t>(r)] = std::move(row);
    }
  } catch (const DatabaseError& error) {
    staging.clear();
    Report(error.what(), prompter, errors);
    return MarketRead::Failed;
  }
  return MarketRead::Read;
}

// Replaces a cache file with the staging rows; false (and the staging table emptied, so no
// hand-over takes rows that are not on disk) when it cannot be written.
bool WriteOrTell(const std::filesystem::path& path, Table& staging, Prompter& prompter,
                 std::vector<std::string>& errors) {
  std::error_code error;
  if (WriteTableFile(path, staging, error)) return true;
  staging.clear();
  Report("无法写入 " + path.string() + ": " + error.message(), prompter, errors);
  return false;
}

}  // namespace

std::string DataStamp(const std::string& serverDate) {
  std::string stamp = LocalTimeText();
  if (serverDate.size() == 10) stamp.replace(0, 10, serverDate);
  return stamp;
}

std::string MainWindowTitle(const std::string& dataDate) {
  return "Quillon(数据日期:" + dataDate + ")";
}

RefreshResult RebuildFromDatabase(AppDatabase& database, AppState& state, Prompter& prompter,
                                  const std::function<void(const std::string&)>& setTitle) {
  RefreshResult result;
  Table& stock = state.tables.stagingStock;
  Table& market = state.tables.stagingMarket;
  result.stockRefreshed =
      ReadStockRows(database, stock, prompter, result.errors) &&
      WriteOrTell(DataFilePath(state.home.path(), kStockFile), stock, prompter, result.errors);
  const auto marketFile = DataFilePath(state.home.path(), kMarketFile);
  const auto read =
      ReadMarketRows(database, DataYears(state.settings.dataYear), market, prompter, result.errors);
  // The whole market computed from the stocks follows the index rows (when they were read):
  // from the new stock rows, or from the cache kept when the stock part failed.
  if (read == MarketRead::Read || read == MarketRead::NoIndexFigures) {
    Table kept;
    if (!result.stockRefreshed) {
      ReadTableFile(DataFilePath(state.home.path(), kStockFile), state.settings.stockCount, kept);
    }
    const Table& stocks = result.stockRefreshed ? stock : kept;
    if (!stocks.empty()) {
      for (Row& row : ComputedMarketRows(stocks)) market.push_back(std::move(row));
    }
  }
  result.noIndexFigures = read == MarketRead::NoIndexFigures;
  switch (read) {
    case MarketRead::Read:
    case MarketRead::NoIndexFigures:
      result.marketRefreshed = WriteOrTell(marketFile, market, prompter, result.errors);
      break;
    case MarketRead::OtherYear:
      result.marketCleared = WriteOrTell(marketFile, market, prompter, result.errors);
      break;
    case MarketRead::Failed:
      break;
  }
  if (!result.stockRefreshed && !result.marketRefreshed && !result.marketCleared) return result;

  // The counts follow the files that were replaced; the stamp moves only when both were.
  const bool everything = result.stockRefreshed && result.marketRefreshed;
  const std::string stamp = everything ? DataStamp(state.login.serverDate) : std::string();
  std::error_code error;
  const bool written = UpdateAppSettings(
      state,
      [&](AppSettings& settings) {
        if (result.stockRefreshed) settings.stockCount = static_cast<std::int32_t>(stock.size());
        if (result.marketRefreshed)
          settings.marketRowCount = static_cast<std::int32_t>(market.size());
        if (result.marketCleared) settings.marketRowCount = 0;
        if (everything) settings.dataDate = stamp.substr(0, AppSettings::kDataDateSize - 1);
      },
      error);
  if (!written) Report("无法写入 config.ini: " + error.message(), prompter, result.errors);
  if (!everything || !written) return result;
  result.stamped = true;
  result.stamp = stamp;
  state.login.serverUpdateTime = stamp;
  if (setTitle) setTitle(MainWindowTitle(stamp));
  return result;
}

RefreshResult RefreshFromServer(AppDatabase& database, AppState& state, Prompter& prompter,
                                const RefreshTargets& targets) {
  try {
    const auto parameters =
        targets.readServerParameters ? ReadServerParameters(database) : std::nullopt;
    if (parameters) ApplyServerParameters(*parameters, state);
  } catch (const DatabaseError&) {
    // The refresh goes on with what the login read.
  }
  RefreshResult result = RebuildFromDatabase(database, state, prompter, targets.setTitle);
  if (result.stockRefreshed) {
    if (targets.screeningPanelOpen()) {
      targets.screeningTakeOver();
    } else {
      HandOverStockData(state.tables, state.locks);
    }
  }
  if (result.marketRefreshed || result.marketCleared) {
    if (targets.marketPanelOpen()) {
      targets.marketTakeOver();
    } else {
      HandOverMarketData(state.tables, state.locks);
    }
  }
  PriceStore store(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  SilentProgress quiet;
  const PriceStore::UpdateOutcome prices = store.update(&database, quiet);
  result.priceCodes = prices.written.empty() ? prices.codes : 0;
  if (!prices.database.empty()) result.pricesProblem = "读不出 stockdata: " + prices.database;
  if (!prices.written.empty()) result.pricesProblem = "价格库无法写入: " + prices.written;
  return result;
}

}  // namespace quillon
