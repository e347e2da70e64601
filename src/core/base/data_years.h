#pragma once

#include <string>

namespace quillon {

// Every calendar year the program uses follows one data year D: the newest year of the data,
// the server's inuse.curyear as the settings record keeps it. Each year below is its value for
// D = 2012 moved by the same distance, so that with D = 2012 every output stays as it was.
class DataYears {
 public:
  // Before any data year is known (no settings record, never logged in).
  static constexpr int kDefault = 2012;

  // A year of 0 or less (nothing known yet) is the default.
  explicit DataYears(int dataYear) : d_(dataYear > 0 ? dataYear : kDefault) {}

  int data() const { return d_; }
  // The year of yearly slot 0; slot 9 is the data year.
  int firstSlotYear() const { return d_ - 9; }
  // The year that a rule names for D = 2012, for this D.
  int shifted(int yearFor2012) const { return yearFor2012 + d_ - kDefault; }
  // The same for a "YYYY-MM-DD" date of that era.
  std::string shiftedDate(const std::string& dateFor2012) const;

  // The market figures' columns and labels, newest first, and the older set's newest.
  int marketNewest() const { return d_; }
  int marketOldest() const { return d_ - 9; }
  int olderMarketNewest() const { return d_ - 3; }
  // The per-year PE and PB tables.
  int firstYearTable() const { return d_ - 9; }
  int lastYearTable() const { return d_; }
  // The growth dialog's year box and its default.
  int yearBoxFirst() const { return d_ - 7; }
  int yearBoxLast() const { return d_ + 1; }
  // The monthly and beta builders, the 60-day builder's dates.
  int growthFirst() const { return d_ - 4; }
  int growthLast() const { return d_; }
  int sixtyDayLast() const { return d_ + 1; }
  // The MACD chart's years.
  int macdFirst() const { return d_ - 7; }
  int macdLast() const { return d_; }
  // The yearly returns' columns: the first and the one after the data year.
  int returnsFirst() const { return d_ - 9; }
  int returnsLast() const { return d_ + 1; }
  // The year of the institutional holdings' quarters.
  int holdingsYear() const { return d_ - 2; }
  // The industry lists' yearly columns: the industry list from four years before the data year,
  // the industry-board list from five, both back to nine before it (its margins to eight).
  int industryNewest() const { return d_ - 4; }
  int industryBoardNewest() const { return d_ - 5; }
  int industryOldest() const { return d_ - 9; }
  int industryBoardMarginOldest() const { return d_ - 8; }

 private:
  int d_;
};

}  // namespace quillon
