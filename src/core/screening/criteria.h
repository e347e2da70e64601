#pragma once

#include <array>
#include <chrono>
#include <string>

#include "core/base/prompter.h"
#include "core/data/table.h"

namespace quillon {

// The twenty banks of threshold radios: 1 to 17 are evaluated, 18 to 20 ("相对强度>70",
// "季收益同比增长>10%", "PEG<1.5") are kept in the state but never tested.
inline constexpr int kBankCount = 20;
inline constexpr int kEvaluatedBanks = 17;
inline constexpr int kCheckCount = 7;  // the check-box criteria A to G

enum class BankTest {
  AtLeast,       // v >= t
  AtMost,        // v <= t
  PeWindow,      // 1.0 <= v <= t
  PbWindow,      // 0.4 <= v <= t
  ListedBefore,  // listing date <= today - t * 365 days
  NotEvaluated,
};

struct BankSpec {
  const char* caption;
  std::array<int, 6> radioIds;
  std::array<float, 6> thresholds;
  const char* field;  // a scalar field of the stock table
  BankTest test;
};

// Bank number n is kBanks[n - 1].
extern const std::array<BankSpec, kBankCount> kBanks;

struct CheckSpec {
  char letter;
  const char* caption;
  int id;
};
extern const std::array<CheckSpec, kCheckCount> kChecks;

// The panel's five universes (the radios 股票, 行业, 行业板块, 自选股, 权证); a project file and
// the screening panel keep the number.
enum class Universe { Stock = 0, Industry = 1, IndustryBoard = 2, Own = 3, Warrant = 4 };

// What the user chose: one selection per bank (-1 inactive, 0 to 5 the radio), the universe and
// the check boxes (nonzero is on).
struct CriteriaState {
  std::array<int, kBankCount> banks;
  std::array<int, kCheckCount> checks{};
  Universe universe = Universe::Stock;

  CriteriaState() { banks.fill(-1); }
  // Every bank inactive; the universe and the check boxes stay.
  void reset() { banks.fill(-1); }
};

struct CriteriaContext {
  std::string marketPe;           // the market's current PE as the market figures hold it
  std::chrono::sys_days today;    // for the listing-age bank
  bool marketPeComputed = false;  // from the stocks, for want of the CSI 300's
};

// The active criteria in words, in the order they are applied: "收(均) ≥ 10; 1 ≤ PE ≤ 20; 上市满
// 3 年; 收入上升"; "没有条件" when none is active.
std::string DescribeCriteria(const CriteriaState& state);

// The market's current PE as criterion F compares with it: the CSI 300's (row 0, element 1 of
// the market figures), else, when that is empty, the whole market's computed from the stocks
// (row 9); "" without either.
struct MarketPe {
  std::string text;
  bool computed = false;
};
MarketPe CurrentMarketPe(const Table& marketFigures);

// Removes from the rows every row that fails an active criterion, in the fixed order: banks 1
// to 15, checks A to F, banks 16 and 17, check G. The growth checks C, D and G read the seven
// newest years, R0 = slot 9 (the data year) back to R6 = slot 3. Numbers are read as atof reads
// them, in single precision. Returns the caption criterion F gives its check box when it runs (else
// empty).
std::string ApplyCriteria(Table& rows, const CriteriaState& state, const CriteriaContext& context,
                          Prompter& prompter);

}  // namespace quillon
