/*
 * Keeps the pair list in step with the stockwave table and replays a chosen pair. Every change
 * (add, modifyDate, remove) writes to the database first and then calls refresh, which rebuilds
 * the pair list from a select ordered by the entry key. pairAt and find read only that cached
 * list, never the database. A replay reads each code's closes after the pair's start date from the
 * price store and hands both series to ReplayPair. Its rows and trade count replace the replay
 * list only when no refusal comes back.
 */
#include "core/positions/pair_wave_log.h"

#include <algorithm>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/stock_fields.h"
#include "core/db/database_error.h"
#include "core/history/export_file.h"

namespace quillon {
namespace {

// Seconds tried after the one of the entry before giving up: an hour.
constexpr int kKeyAttempts = 3600;

// The columns of a pair list row.
enum PairColumn : std::size_t { kCode, kCode2, kStartDate, kKey };

}  // namespace

PairWaveLog::PairWaveLog(AppDatabase& database, PriceStore& store, const Table& stockTable,
                         Prompter& prompter, Clock clock)
    : database_(database),
      store_(store),
      stockTable_(stockTable),
      prompter_(prompter),
      clock_(std::move(clock)) {
  // Headings are set once here; refresh and replay only replace rows.
  pairs_.setHeadings(kPairColumnSpec);
  replay_.setHeadings(kReplayColumnSpec);
}

std::optional<std::string> PairWaveLog::nameOf(const std::string& code) const {
  const Row* row = FindStock(stockTable_, Trim(code));
  // A matching row with fewer than two cells counts as not found.
  if (row == nullptr || row->size() < 2) return std::nullopt;
  return std::string((*row)[1]);  // "证券名称"
}

std::string PairWaveLog::label(const std::string& code) const {
  // An unknown code still gives a label such as "600000-xxx", so every replay row has both
  // headers.
  return code + "-" + nameOf(code).value_or("xxx");
}

bool PairWaveLog::refresh() {
  // The list is emptied before the query, so after a database error it holds only the pairs read
  // before the failure.
  pairs_.rows().clear();
  pairs_.forgetSortOrder();
  try {
    Recordset rows = database_.query("select * from stockwave order by [date]");
    for (; !rows.isEOF(); rows.moveNext()) {
      // The cells follow kPairColumnSpec: the start date comes from column date2 and the key from
      // column date.
      pairs_.rows().push_back(
          {rows.text("code"), rows.text("code2"), rows.text("date2"), rows.text("date")});
    }
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
    return false;
  }
  return true;
}

std::optional<WavePair> PairWaveLog::pairAt(std::size_t row) const {
  if (row >= pairs_.size()) return std::nullopt;
  const Row& cells = pairs_.rows()[row];
  return WavePair{std::string(cells[kCode]), std::string(cells[kCode2]),
                  std::string(cells[kStartDate]), std::string(cells[kKey])};
}

std::optional<WavePair> PairWaveLog::find(const std::string& key) const {
  for (std::size_t row = 0; row < pairs_.size(); ++row) {
    // Searches the cached list, not the database, so a pair added elsewhere is found only after a
    // refresh; the first row with the key wins.
    if (pairs_.rows()[row][kKey] == key) return pairAt(row);
  }
  return std::nullopt;
}

bool PairWaveLog::keyTaken(const std::string& key) {
  Recordset count = database_.query("select count(*) as cot from stockwave where [date]=?", {key});
  // An empty result set counts as a free key.
  const bool taken = !count.isEOF() && ReadInt(count.text("cot")) > 0;
  count.close();
  return taken;
}

std::optional<std::string> PairWaveLog::add(const std::string& code, const std::string& code2) {
  const std::string one = Trim(code);
  const std::string two = Trim(code2);
  if (one.empty() || two.empty() || one == two) {
    prompter_.message("资料不全");
    return std::nullopt;
  }
  // Delete and modify act on every row with a key: two pairs entered within one second must not
  // share it. The insert takes a key only while no row has it, so another program adding a pair
  // at the same moment cannot take the same one.
  auto moment = clock_();
  // Each attempt moves one second on: with the key for 10:00:00 taken, 10:00:01 is tried next, up
  // to kKeyAttempts seconds.
  for (int attempt = 0; attempt < kKeyAttempts; ++attempt, moment += std::chrono::seconds(1)) {
    const std::string key = LocalStampText(moment);
    if (keyTaken(key)) continue;
    const std::int64_t added = database_.execute(
        "insert into stockwave([code], [code2], [date]) select ?,?,? where not exists "
        "(select 1 from stockwave where [date]=?)",
        {one, two, key, key});
    // Anything but one inserted row means another writer took the key between the check and the
    // insert, so the loop tries the next second.
    if (added == 1) {
      refresh();
      return key;
    }
  }
  prompter_.error("没有空闲的录入时间, 配对没有添加");
  return std::nullopt;
}

bool PairWaveLog::modifyDate(const std::string& key, std::chrono::sys_days startDate) {
  if (!prompter_.confirm("提醒!!! 是否修改日期?", kConfirmCaption)) return false;
  database_.execute("update stockwave set [date2]=? where [date]=?", {DateText(startDate), key});
  refresh();
  return true;
}

bool PairWaveLog::remove(const std::string& key) {
  if (!prompter_.confirm("提醒!!! 是否删除?", kConfirmCaption)) return false;
  database_.execute("delete from stockwave where [date]=?", {key});
  refresh();
  return true;
}

std::vector<PriceDay> PairWaveLog::days(const std::string& code, const std::string& after) {
  std::vector<PriceDay> series;
  // A code without stored prices gives an empty series, which ReplayPair then judges by its day
  // counts.
  const auto prices = store_.prices(code);
  if (!prices) return series;
  // A pair without a start date (0) replays every day.
  const std::int32_t start = ExportDateNumber(after);
  const PriceSeries& days = prices->series;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Skips days on or before the start number and days whose volume is not above 1; a NaN volume
    // also fails "> 1".
    if (days.date[i] <= start || !(days.value(PriceField::Volume, i) > 1)) continue;
    series.push_back(
        {DateNumberText(days.date[i]), static_cast<float>(days.value(PriceField::Close, i))});
  }
  return series;
}

bool PairWaveLog::replay(const WavePair& pair) {
  const std::vector<PriceDay> a = days(pair.code, pair.startDate);
  const std::vector<PriceDay> b = days(pair.code2, pair.startDate);
  PairReplay replay = ReplayPair(label(pair.code), label(pair.code2), a, b);
  // On a refusal, the replay list and trades_ keep their previous contents.
  if (!replay.refusal.empty()) {
    prompter_.message(replay.refusal);
    return false;
  }
  replay_.rows() = std::move(replay.rows);
  replay_.forgetSortOrder();
  trades_ = replay.trades;
  // The zero-price messages are shown only after the list has been filled, in the order ReplayPair
  // gave them.
  for (const std::string& message : replay.zeroPriceMessages) prompter_.message(message);
  return true;
}

}  // namespace quillon
