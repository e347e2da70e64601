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
  // The MACD chart's years.
  int macdFirst() const { return d_ - 7; }
  int macdLast() const { return d_; }
  // The yearly returns' columns: the first and the one after the data year.
  int returnsFirst() const { return d_ - 9; }
  int returnsLast() const { return d_ + 1; }
  // The year of the institutional holdings' quarters.
  int holdingsYear() const { return d_ - 2; }

 private:
  int d_;
};

}  // namespace quillon
