#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/base/data_years.h"

namespace quillon {

struct DemoOptions {
  int stocks = 3000;
  std::uint64_t seed = 1;
  // Stocks whose daily prices go into stockdata, besides the index and the priceStocks, whose
  // prices are there too (as prices.csv carries them).
  int stockdataStocks = 100;
  int priceStocks = 300;  // stocks with terminal exports and day files (besides 999999)
  // The newest year of the figures; every other year follows it.
  int dataYear = DataYears::kDefault;
  // Where the files the demo imports (stocks.csv, years.csv, market.csv, prices.csv) are kept
  // as well; none: they stay in memory.
  std::filesystem::path importFiles;
};

struct DemoSummary {
  int stocks = 0;
  int industries = 0;
  long long databaseRows = 0;
  int histories = 0;  // terminal histories written, the index included
};

// Creates a home folder with synthetic demo data that the whole program can run on: quillon.ini
// selecting the SQLite database server.db and pointing the terminal folders into the home,
// every table of the schema filled, config.ini with the data year, data/trade.dat,
// data/fhsselstock.dat, and the terminal's exports and day files. The same options give the
// same data.
// Throws std::runtime_error (or DatabaseError) when the home cannot be written.
DemoSummary CreateDemoHome(const std::filesystem::path& home, const DemoOptions& options);

// A demo home as a first start offers it: created, then its caches filled from its database as
// a refresh fills them. Throws std::runtime_error (or DatabaseError) when either fails.
DemoSummary CreateDemoHomeWithCaches(const std::filesystem::path& home, const DemoOptions& options);

}  // namespace quillon
