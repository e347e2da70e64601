#include "data/cache_rebuild.h"

#include <ctime>

#include "base/calendar.h"
#include "base/numbers.h"
#include "data/cache_files.h"
#include "data/stock_fields.h"
#include "db/data_market_set.h"
#include "db/database_error.h"

namespace quillon {
namespace {

constexpr int kViewColumns = kScalarFieldCount - 1 + kYearlyFieldCount * kYearSlots;  // 260
constexpr int kMarketRows = 9;

// The view delivers its yearly columns year by year; the table keeps them field by field.
void RegroupYearly(Row& row) {
  if (row.size() != kStockRowSize) return;
  Row regrouped;
  regrouped.reserve(kStockRowSize, 4096);
  for (int i = 0; i < kScalarFieldCount; ++i) regrouped.push_back(row[static_cast<std::size_t>(i)]);
  for (int f = 0; f < kYearlyFieldCount; ++f) {
    for (int y = 0; y < kYearSlots; ++y) {
      regrouped.push_back(
          row[static_cast<std::size_t>(kScalarFieldCount + y * kYearlyFieldCount + f)]);
    }
  }
  row = std::move(regrouped);
}

void ReadStockRows(AppDatabase& database, AppState& state, Prompter& prompter) {
  Table& staging = state.tables.stagingStock;
  try {
    Recordset count = database.query("select count(*) as cot from mainview");
    state.settings.stockCount = ReadInt(count.text("cot"));
  } catch (const DatabaseError& error) {
    prompter.message(std::string("出错了") + error.what());
  }
  staging.assign(static_cast<std::size_t>(std::max(state.settings.stockCount, 0)), Row());
  try {
    Recordset stocks = database.query("select * from mainview order by code");
    for (Row& row : staging) {
      if (stocks.isEOF()) break;
      row.reserve(kStockRowSize, 4096);
      for (int column = 0; column < kViewColumns; ++column) row.push_back(stocks.text(column));
      row.insert(kScalarFieldCount - 1, "*");
      stocks.moveNext();
    }
  } catch (const DatabaseError& error) {
    prompter.message(std::string("出错了") + error.what());
  }
  for (Row& row : staging) RegroupYearly(row);
}

// Nine rows: pe, pb and roe for 沪深300, 上证Ａ股 and 深证成指, each the label, the current
// value, the average and the years 2012 down to 2003.
void ReadMarketRows(AppDatabase& database, AppState& state, Prompter& prompter) {
  static const char* const kLabels[kMarketRows] = {
      "沪深300      pe",  "上证Ａ股     pe",  "深证成指     pe",
      "沪深300      pb",  "上证Ａ股     pb",  "深证成指     pb",
      "沪深300      roe", "上证Ａ股     roe", "深证成指     roe"};
  static const char* const kIndexes[] = {"hs300", "shanga", "shenchen"};
  static const char* const kMeasures[] = {"pe", "pb", "roe"};
  Table& staging = state.tables.stagingMarket;
  staging.assign(kMarketRows, Row());
  try {
    CDataMarketSet market(database);
    market.open();
    for (int r = 0; r < kMarketRows && !market.isEOF(); ++r) {
      const std::string index = kIndexes[r % 3];
      const std::string measure = kMeasures[r / 3];
      Row row = {kLabels[r], market.value(index + measure), market.value(index + "avg" + measure)};
      for (int year = 2012; year >= 2003; --year) {
        row.push_back(market.value(index + std::to_string(year) + measure));
      }
      staging[r] = std::move(row);
    }
  } catch (const DatabaseError& error) {
    prompter.message(error.what());
  }
  state.settings.marketRowCount = kMarketRows;
}

void WriteOrTell(const std::filesystem::path& path, const Table& table, Prompter& prompter) {
  std::error_code error;
  if (!WriteTableFile(path, table, error)) {
    prompter.message("无法写入 " + path.string() + ": " + error.message());
  }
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

std::string RebuildFromDatabase(AppDatabase& database, AppState& state, Prompter& prompter,
                                const std::function<void(const std::string&)>& setTitle) {
  ReadStockRows(database, state, prompter);
  WriteOrTell(DataFilePath(state.home, kStockFile), state.tables.stagingStock, prompter);
  ReadMarketRows(database, state, prompter);
  WriteOrTell(DataFilePath(state.home, kMarketFile), state.tables.stagingMarket, prompter);

  const std::string stamp = DataStamp(state.login.serverDate);
  state.login.serverUpdateTime = stamp;
  state.settings.dataDate = stamp.substr(0, AppSettings::kDataDateSize - 1);
  if (setTitle) setTitle(MainWindowTitle(stamp));
  std::error_code error;
  if (!WriteAppSettings(state.home, state.settings, error)) {
    prompter.message("无法写入 config.ini: " + error.message());
  }
  return stamp;
}

}  // namespace quillon
