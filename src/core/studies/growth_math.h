#pragma once

#include <cstddef>
#include <deque>
#include <span>

namespace quillon {

// The growth of a run of periods: the product of (1 + g) less one; 0 for no period.
double CompoundGrowth(std::span<const double> growths);

// Sum over count; 0 for an empty sequence.
double Mean(std::span<const double> values);

// (newer - older) / older.
inline double WindowGrowth(double older, double newer) { return (newer - older) / older; }

// The value a "%f" text of it reads back as: rounded to six decimals the way printf rounds.
// The growth tables store their figures so, and the rotation reads them back so.
double RoundAsPrinted(double value);

// The last growths pushed, at most a fixed number: a full window drops its oldest first.
class GrowthWindow {
 public:
  explicit GrowthWindow(std::size_t capacity) : capacity_(capacity) {}
  void push(double growth);
  bool full() const { return values_.size() == capacity_; }
  double compound() const;

 private:
  std::size_t capacity_;
  std::deque<double> values_;
};

}  // namespace quillon
