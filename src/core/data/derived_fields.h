#pragma once

#include <functional>
#include <optional>

namespace quillon {

// The rules a stock's derived fields are computed by from its yearly figures: by the import for
// the data year, by the screen backtest for any year.

// A figure's value in a year; nothing where the year lacks it.
using ValueOfYear = std::function<std::optional<double>(int year)>;

// Rounded to cents, as the derived fields are kept.
double Cents(double value);
// over / under in cents; nothing without both or when under is 0.
std::optional<double> Ratio(std::optional<double> over, std::optional<double> under);

// The five-year ROE as the stock detail averages it: each year's ROE capped at 35, an empty
// year counting 0, the sum of the last year and the four before it × 0.2; nothing when none of
// the five has a ROE.
std::optional<double> CappedRoeAverage(const ValueOfYear& roe, int lastYear);

// The mean of a figure over the last year and the four before it, the years without it left out.
std::optional<double> FiveYearMean(const ValueOfYear& value, int lastYear);

// The years these averages read: the last and the four before it.
inline constexpr int kAverageYears = 5;

}  // namespace quillon
