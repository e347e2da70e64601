/*
 * Reads a code's daily prices from the database's stockdata table, adding open, high, low and
 * amount only when the table has those columns. Which codes imports changed is tracked through a
 * pricechanges table. changesSince() gives the newest mark and the codes changed after a given
 * mark, and RecordPriceChanges stamps codes with the next mark.
 */
#include "core/history/stockdata_prices.h"

#include <cmath>

#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/history/export_file.h"

namespace quillon {
namespace {

constexpr PriceField kExtraFields[] = {PriceField::Open, PriceField::High, PriceField::Low,
                                       PriceField::Amount};

// A column that no day fills is one the source lacks.
void DropEmptyColumns(PriceDays& days) {
  for (const PriceField field : kExtraFields) {
    auto& column = days.column(field);
    bool any = false;
    for (const double value : column) any = any || !std::isnan(value);
    if (!any) column.clear();
  }
}

}  // namespace

StockdataPrices::StockdataPrices(AppDatabase& database) : database_(database) {
  // Decided once per reader: whether every field of kStockdataDayFields exists fixes the column
  // list for columns() and addDay().
  extraFields_ = MissingColumns(database_, "stockdata", kStockdataDayFields).empty();
}

std::string StockdataPrices::columns() const {
  return extraFields_ ? "[date],[today],[count],[open],[high],[low],[amount]"
                      : "[date],[today],[count]";
}

// first is the date column's index; close and volume follow, then the kExtraFields in order, each
// null read as kNoValue.
void StockdataPrices::addDay(PriceDays& days, const Recordset& row, int first) const {
  days.date.push_back(ExportDateNumber(row.text(first)));
  days.column(PriceField::Close).push_back(row.number(first + 1));
  days.column(PriceField::Volume).push_back(row.number(first + 2));
  if (!extraFields_) return;
  int at = first + 3;
  for (const PriceField field : kExtraFields) {
    days.column(field).push_back(row.numberOrNone(at++).value_or(kNoValue));
  }
}

PriceDays StockdataPrices::read(const std::string& code) {
  PriceDays days;
  Recordset rows = database_.query(
      "select " + columns() + " from stockdata where stockcode=? order by [date]", {code});
  for (; !rows.isEOF(); rows.moveNext()) addDay(days, rows, 0);
  DropEmptyColumns(days);
  return days;
}

std::vector<std::string> StockdataPrices::codes() {
  std::vector<std::string> codes;
  Recordset rows = database_.query("select distinct [stockcode] from stockdata order by 1");
  for (; !rows.isEOF(); rows.moveNext()) codes.push_back(rows.text(0));
  return codes;
}

std::optional<StockdataPrices::Changes> StockdataPrices::changesSince(std::int64_t mark) {
  Changes changes;
  try {
    Recordset newest = database_.query("select max([changed]) from pricechanges");
    changes.mark = static_cast<std::int64_t>(newest.number(0));
  } catch (const DatabaseError&) {
    return std::nullopt;  // a database no import of ours has written
  }
  Recordset rows = database_.query(
      "select [stockcode] from pricechanges where [changed]>? order by [stockcode]", {mark});
  for (; !rows.isEOF(); rows.moveNext()) changes.codes.push_back(rows.text(0));
  return changes;
}

void RecordPriceChanges(AppDatabase& database, const std::vector<std::string>& codes) {
  std::int64_t mark = 0;
  {
    Recordset newest = database.query("select max([changed]) from pricechanges");
    // One new mark, one above the newest, is shared by all codes of a call. Deleting first keeps a
    // single row per code.
    mark = static_cast<std::int64_t>(newest.number(0)) + 1;
  }
  auto remove = database.prepare("delete from pricechanges where [stockcode]=?");
  auto insert = database.prepare("insert into pricechanges([stockcode],[changed]) values(?,?)");
  for (const std::string& code : codes) {
    remove.execute({code});
    insert.execute({code, mark});
  }
}

}  // namespace quillon
