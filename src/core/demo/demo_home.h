#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quillon {

struct DemoOptions {
  int stocks = 3000;
  std::uint64_t seed = 1;
  int priceStocks = 100;  // stocks whose daily prices go into the stockdata table
};

struct DemoSummary {
  int stocks = 0;
  int industries = 0;
  long long databaseRows = 0;
};

// Creates a home folder with synthetic demo data that the whole program can run on: quillon.ini
// selecting the SQLite database server.db, every table of the schema filled, config.ini with the
// data year, data/trade.dat and data/fhsselstock.dat. The same options give the same data.
// Throws std::runtime_error (or DatabaseError) when the home cannot be written.
DemoSummary CreateDemoHome(const std::filesystem::path& home, const DemoOptions& options);

}  // namespace quillon
