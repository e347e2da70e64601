#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/db/app_database.h"
#include "core/history/price_days.h"

namespace quillon {

// The daily prices of the database's stockdata: today is the close, count the volume in 手;
// open, high, low and amount where the database keeps them (NaN on a day without one; no
// column when no day has one). Dates are read as the exports' are ("2012-03-05" is 20120305).
class StockdataPrices {
 public:
  explicit StockdataPrices(AppDatabase& database);

  // One code's days in date order; empty when it has none. DatabaseError when the table cannot
  // be read.
  PriceDays read(const std::string& code);
  // Every code that has a day.
  std::vector<std::string> codes();

  // What the imports recorded: the codes they changed after the given mark and the newest mark.
  // Nothing when the database keeps no such record (then only a whole read is sure).
  struct Changes {
    std::vector<std::string> codes;
    std::int64_t mark = 0;
  };
  std::optional<Changes> changesSince(std::int64_t mark);

 private:
  std::string columns() const;
  // The row's date and fields from its column first on.
  void addDay(PriceDays& days, const Recordset& row, int first) const;

  AppDatabase& database_;
  bool extraFields_ = false;  // the database keeps open, high, low and amount
};

// Records that an import changed these codes' prices: each gets the next mark. The schema must
// have the record table.
void RecordPriceChanges(AppDatabase& database, const std::vector<std::string>& codes);

}  // namespace quillon
