#include "core/studies/buy_record.h"

#include "core/base/format.h"
#include "core/base/numbers.h"

namespace quillon {

std::vector<BuyEntry> BuyRecord::list(const std::string& status) {
  const bool sold = status == kSold;
  std::vector<BuyEntry> entries;
  Recordset rows =
      database_.query(sold ? "select [code],[name],[date2] from buystock where [status]=?"
                           : "select [code],[name],[date] from buystock where [status]=?",
                      {status});
  for (; !rows.isEOF(); rows.moveNext()) {
    entries.push_back({rows.text(0), rows.text(1), rows.text(2)});
  }
  return entries;
}

std::vector<std::vector<std::string>> BuyRecord::all() {
  std::vector<std::vector<std::string>> rows;
  Recordset record = database_.query("select [code],[name],[date],[date2],[status] from buystock");
  for (; !record.isEOF(); record.moveNext()) {
    rows.push_back(
        {record.text(0), record.text(1), record.text(2), record.text(3), record.text(4)});
  }
  return rows;
}

void BuyRecord::add(const BuyEntry& entry, const std::string& status) {
  database_.execute("insert into buystock([code],[name],[date],[status])values(?,?,?,?)",
                    {entry.code, entry.name, entry.date, status});
}

void BuyRecord::remove(const std::string& code, const std::string& status) {
  database_.execute("delete from buystock where [code]=? and [status]=?", {code, status});
}

void BuyRecord::sell(const std::string& code, const std::string& date) {
  database_.execute("update buystock set [status]=?,[date2]=? where [code]=?",
                    {std::string(kSold), date, code});
}

std::vector<HolderCount> ShareholderCounts(AppDatabase& database, const std::string& code) {
  struct Count {
    std::string date;
    std::string count;
  };
  std::vector<Count> counts;
  Recordset rows = database.query(
      "select [date],[count] from stockholder where [code]=? order by [date] desc", {code});
  for (; !rows.isEOF(); rows.moveNext()) {
    std::string count = rows.text("count");
    if (count.size() >= 2 && count.ends_with(".0")) count.resize(count.size() - 2);
    counts.push_back({rows.text("date"), count});
  }
  std::vector<HolderCount> lines;
  for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
    const double older = ReadDouble(counts[i + 1].count);
    // A count of 0 has no change to measure against.
    const std::string change =
        older == 0 ? "-" : Format("%0.2f", (ReadDouble(counts[i].count) - older) / older);
    lines.push_back({counts[i].date, counts[i].count, change});
  }
  return lines;
}

}  // namespace quillon
