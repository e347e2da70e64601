/*
 * Backs the paired positions panel: a form of text fields, the stake list of one chosen parent,
 * and the totals over that list. Look-ups fill form fields from the stock table, setDate and
 * choosePeriod derive the day price and the expiry, and add checks the form before inserting a
 * stockchild row. chooseParent is the one place that rebuilds rows_, list_ and totals_ together,
 * pricing each stake from the positions export. deleteStakeWithId calls it again for the
 * remembered parent. Every statement except the one in hasStake runs inside reported, which turns
 * a DatabaseError into a shown message and false.
 */
#include "core/positions/paired_positions.h"

#include <algorithm>
#include <array>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/stock_fields.h"
#include "core/db/database_error.h"
#include "core/history/export_file.h"
#include "core/history/export_reader.h"
#include "core/positions/stake_prices.h"

namespace quillon {
namespace {

constexpr const char* kDeleteQuestion = "提醒!!! 是否删除?";

// An index below 0 or past the row's end, for example a field FieldIndex could not find, reads as
// empty text.
std::string Cell(const Row& row, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.size()
             ? std::string(row[static_cast<std::size_t>(index)])
             : std::string();
}

// A stored date, whatever the server adds after its day ("2012-01-04 00:00:00").
std::chrono::sys_days StoredDay(const std::string& text) {
  // Only the first ten characters are parsed; unreadable text gives a default-constructed sys_days
  // instead of failing.
  const auto day = ReadIsoDate(std::string_view(text).substr(0, 10));
  return day ? std::chrono::sys_days(*day) : std::chrono::sys_days();
}

}  // namespace

PairedPositions::PairedPositions(AppDatabase& database, const Table& stockTable,
                                 TerminalFolders folders, Prompter& prompter,
                                 std::chrono::sys_days today)
    : database_(database),
      stockTable_(stockTable),
      folders_(std::move(folders)),
      prompter_(prompter) {
  // The form starts dated today with period 0, until setDate or choosePeriod is called.
  form_.date = today;
  list_.setHeadings(kStakeColumnSpec);
}

template <typename Work>
bool PairedPositions::reported(Work&& work) {
  // Only DatabaseError is caught; any other exception still reaches the caller.
  try {
    work();
    return true;
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
    return false;
  }
}

std::optional<std::vector<std::string>> PairedPositions::parents() {
  std::vector<std::string> codes;
  const bool read = reported([&] {
    Recordset rows = database_.query("select distinct(code) as pcode from stockchild");
    for (; !rows.isEOF(); rows.moveNext()) codes.push_back(rows.text("pcode"));
  });
  if (!read) return std::nullopt;
  // Sorted here, so the list does not depend on the order in which the database returns distinct
  // codes.
  std::sort(codes.begin(), codes.end());
  return codes;
}

void PairedPositions::lookUpParent(const std::string& code) {
  const Row* row = FindStock(stockTable_, Trim(code));
  if (row == nullptr) return;
  form_.parentName = Cell(*row, FieldIndex("证券名称", true, prompter_));
  form_.parentPrice = Cell(*row, FieldIndex("股价", true, prompter_));
  // The parent's value is the total share count times the price: 10 and 5.5 give "55.00亿".
  form_.parentValue =
      Format("%0.2f亿", ReadDouble(Cell(*row, FieldIndex("总股本", true, prompter_))) *
                            ReadDouble(form_.parentPrice));
}

void PairedPositions::lookUpChild(const std::string& code) {
  const Row* row = FindStock(stockTable_, Trim(code));
  if (row != nullptr) form_.childName = Cell(*row, FieldIndex("证券名称", true, prompter_));
}

void PairedPositions::amountsChanged() {
  const double shares = ReadDouble(form_.shares);
  // No share count, no price per share (instead of a division by zero).
  form_.perSharePrice =
      shares == 0 ? std::string() : Format("%0.2f", ReadDouble(form_.amount) / shares);
}

void PairedPositions::setDate(std::chrono::sys_days date) {
  form_.date = date;
  const auto close =
      DayFileCloseOn(Trim(form_.childCode), folders_, ExportDateNumber(DateText(date)));
  if (close) form_.dayPrice = Format("%0.2f", static_cast<double>(*close));
  // Re-running choosePeriod keeps the expiry tied to the new date.
  choosePeriod(form_.period);
}

void PairedPositions::choosePeriod(int period) {
  // The period is clamped to the six entries of kStakePeriods; the expiry adds 365 days per year,
  // with no leap days, and period 0 gives the investment date itself.
  form_.period = std::clamp(period, 0, 5);
  form_.expiry = DateText(form_.date + std::chrono::days(365 * form_.period));
}

bool PairedPositions::add() {
  const std::string parent = Trim(form_.parentCode);
  const std::string child = Trim(form_.childCode);
  const std::string shares = Trim(form_.shares);
  const std::string amount = Trim(form_.amount);
  // All seven fields must be non-empty; the two prices are checked untrimmed here and trimmed
  // below.
  const std::array<const std::string*, 7> required = {
      &parent, &child, &shares, &amount, &form_.dayPrice, &form_.perSharePrice, &form_.expiry};
  for (const std::string* field : required) {
    if (field->empty()) {
      prompter_.message("资料不全");
      return false;
    }
  }
  // "inf" or "0x10" would be stored and turn the parent's totals into inf or nan; the prices can
  // be typed over too.
  const std::string dayPrice = Trim(form_.dayPrice);
  const std::string perSharePrice = Trim(form_.perSharePrice);
  const bool numbers = IsFiniteDecimal(shares) && IsFiniteDecimal(amount) &&
                       IsFiniteDecimal(dayPrice) && IsFiniteDecimal(perSharePrice);
  // The share count must be above 0, while the amount and both prices may be 0.
  if (!numbers || ReadDouble(shares) <= 0 || ReadDouble(amount) < 0 || ReadDouble(dayPrice) < 0 ||
      ReadDouble(perSharePrice) < 0) {
    prompter_.message("数量须大于0, 金额和股价须为不小于0的数字");
    return false;
  }
  // Only the insert happens here; the stake list is not reloaded.
  return reported([&] {
    database_.execute(
        "insert into stockchild(code, childcode, childname, childcount, childvalue,buydate,"
        "oldprice,buyprice,expirationdate)values(?,?,?,?,?,?,?,?,?)",
        {parent, child, form_.childName, shares, amount, DateText(form_.date), dayPrice,
         perSharePrice, form_.expiry});
  });
}

bool PairedPositions::chooseParent(const std::string& code) {
  parent_ = code;
  form_.parentCode = code;
  lookUpParent(code);
  std::vector<StakeRecord> records;
  const bool read = reported([&] {
    Recordset stakes = database_.query("select * from stockchild where code=?", {code});
    for (; !stakes.isEOF(); stakes.moveNext()) {
      records.push_back({stakes.text("id"), stakes.text("childcode"), stakes.text("childname"),
                         stakes.text("childcount"), stakes.text("childvalue"),
                         stakes.text("oldprice"), stakes.text("buyprice"), stakes.text("buydate"),
                         stakes.text("expirationdate")});
    }
  });
  // The lists are cleared even when the query failed, so a failure leaves an empty list with
  // zeroed totals. parent_ is still remembered.
  rows_.clear();
  list_.rows().clear();
  list_.forgetSortOrder();
  totals_ = StakeTotals();
  for (const StakeRecord& record : records) {
    rows_.push_back(MakeStakeRow(
        record, LookupStakePrices(record.childcode, record.buydate, folders_.positionsExport)));
    totals_.add(rows_.back());
    // rows_ and list_ grow together, so row i of the unsorted list is rows_[i].
    list_.rows().push_back(rows_.back().texts);
  }
  return read;
}

bool PairedPositions::deleteParent(const std::string& code) {
  if (code.empty() || !prompter_.confirm(kDeleteQuestion, kConfirmCaption)) return false;
  return reported([&] { database_.execute("delete from stockchild where code=?", {code}); });
}

// The first cell is the id column, which kStakeColumnSpec gives width 0. Callers must pass a row
// that is in range.
std::int64_t PairedPositions::idAt(std::size_t row) const { return ReadInt(list_.rows()[row][0]); }

bool PairedPositions::deleteStake(std::size_t row) {
  if (row >= list_.size()) return false;
  return deleteStakeWithId(idAt(row));
}

bool PairedPositions::deleteStakeWithId(std::int64_t id) {
  if (!prompter_.confirm(kDeleteQuestion, kConfirmCaption)) return false;
  if (!reported([&] { database_.execute("delete from stockchild where id=?", {id}); })) {
    return false;
  }
  // Rebuilding the list after a delete keeps row indices matching what is on screen.
  if (!parent_.empty()) chooseParent(parent_);
  return true;
}

bool PairedPositions::hasStake(std::int64_t id) {
  // This query runs outside reported, so a DatabaseError reaches the caller.
  Recordset stake = database_.query("select id from stockchild where id=?", {id});
  return !stake.isEOF();
}

void PairedPositions::clickStake(std::size_t row) {
  if (row >= list_.size()) return;
  reported([&] {
    Recordset stake = database_.query("select * from stockchild where id=?", {idAt(row)});
    // An id no longer in the table leaves the form as it was.
    if (stake.isEOF()) return;
    form_.childCode = stake.text("childcode");
    form_.childName = stake.text("childname");
    form_.shares = stake.text("childcount");
    form_.amount = stake.text("childvalue");
    form_.dayPrice = stake.text("oldprice");
    form_.perSharePrice = stake.text("buyprice");
    form_.expiry = stake.text("expirationdate");
    // The period is not recomputed; the expiry is the stored text as it was read.
    form_.date = StoredDay(stake.text("buydate"));
    stake.close();
  });
}

}  // namespace quillon
