#pragma once

#include <filesystem>

#include "demo/demo_home.h"
#include "support/temp_home.h"

namespace quillon::test {

// A demo of a few stocks: by default without price histories, enough for the database and the
// caches.
inline DemoOptions SmallDemo(int stocks, int priceStocks = 0, int stockdataStocks = 0) {
  DemoOptions options;
  options.stocks = stocks;
  options.priceStocks = priceStocks;
  options.stockdataStocks = stockdataStocks;
  return options;
}

inline void CreateSmallDemoHome(const std::filesystem::path& home, int stocks) {
  CreateDemoHome(home, SmallDemo(stocks));
}

// A temporary home holding a demo, made before anything reads its quillon.ini.
class DemoTempHome : public TempHome {
 public:
  explicit DemoTempHome(const DemoOptions& options) { CreateDemoHome(path(), options); }
};

}  // namespace quillon::test
