#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/data_years.h"
#include "core/base/study_progress.h"
#include "core/data/table.h"
#include "core/db/app_database.h"
#include "core/history/price_bar.h"
#include "core/history/price_store.h"
#include "core/history/terminal_paths.h"

namespace quillon {

// One finding of the data check: a stock, what is wrong, where the prices came from, the day or
// year it concerns and what was found.
struct DataFinding {
  std::string code;
  std::string name;
  std::string check;  // "没有价格", "历史过早结束", "缺口", "涨跌幅超限", "ROE超出范围", …
  std::string source;  // "导出", "stockdata", "股票数据" (the stock cache); empty for 没有价格
  std::string when;  // a day (yyyy-mm-dd), a year, or empty
  std::string detail;
};

// A stored day with a value no trading day can have: a close of 0 or less, a negative volume.
struct BadPriceDay {
  std::int32_t day = 0;
  std::string check;  // "收盘价不是正数", "成交量为负"
  std::string detail;
};

// The histories of one source: per code, its days as yyyymmdd and closes, oldest first, and the
// days left out for a value no price can have.
struct CheckedHistory {
  std::string code;
  std::vector<std::int32_t> days;
  std::vector<double> closes;
  std::vector<BadPriceDay> badDays;
};
struct CheckedSource {
  std::string name;
  std::vector<CheckedHistory> histories;
  std::vector<std::int32_t> calendar;  // every day any history of the source has, ascending
};

// The board's daily price limit for a stock on a day, in percent; 0 where there was none (the
// days before 16 December 1996, the Beijing codes before 27 July 2020). One table, in
// data_check.cpp and docs/import.md. The first five days of a history are not checked.
double PriceLimitPercent(std::string_view code, std::string_view name, std::int32_t day);

// What the check flags.
inline constexpr int kLateEndTradingDays = 20;   // a history ending more before the newest day
inline constexpr int kGapTradingDays = 10;       // more trading days missing between two days
inline constexpr double kLimitSlackPercent = 1;  // a move beyond the limit plus this
inline constexpr double kRoeLimitPercent = 100;

// The price store's histories, one source per winning source ("export", "positions",
// "stockdata", "day"), every code the store holds. A day with a close of 0 or less or a negative
// volume is a bad day of stockdata and a day without a price elsewhere (as the terminal writes a
// suspended day).
std::vector<CheckedSource> ReadStoreHistories(PriceStore& store, StudyProgress& progress);

// Where the sources of one code disagree: each other source whose close differs from the
// winner's on a day both have ("来源收盘价不同", the first such day and how many), and each
// source with more days than the winner ("较短的历史胜出", dated the winner's last day). The
// database is read for stockdata; without it, stockdata is not compared.
std::vector<DataFinding> CompareSources(PriceStore& store, AppDatabase* database,
                                        StudyProgress& progress);

// Checks the stock table's yearly values and every history of the sources. The findings come
// by code (stocks without a code last); a stock's price findings first, source by source (the
// end, the gaps, the moves, each by day), then its yearly ones by year.
// The source findings (CompareSources) come with the stock's price findings.
std::vector<DataFinding> CheckData(const Table& stocks, const DataYears& years,
                                   const std::vector<CheckedSource>& sources,
                                   StudyProgress& progress,
                                   const std::vector<DataFinding>& sourceFindings = {});

// The whole check over the price store (brought up to date by the caller) and the stock table:
// every stock of the table and every code the store holds (named from the database's stockinfo
// when there is one), the source findings with them. Its stocks are what it checked.
struct DataCheckRun {
  Table stocks;
  std::vector<DataFinding> findings;
};
DataCheckRun CheckStoredData(const Table& stockTable, const DataYears& years, PriceStore& store,
                             AppDatabase* database, StudyProgress& progress);

// The findings as the command prints them and the list copies them: a header, then one line
// per finding, tab separated.
std::string DataFindingsText(const std::vector<DataFinding>& findings);
// The list's columns and rows.
inline constexpr const char* kDataCheckColumnSpec =
    "代码,70;名称,90;检查,120;来源,80;日期,90;详情,420";
Table DataFindingRows(const std::vector<DataFinding>& findings);
// "3000 只股票, 2915 条发现, ROE超出范围 215, 没有价格 2700"
std::string DataCheckSummary(std::size_t stocks, const std::vector<DataFinding>& findings);

}  // namespace quillon
