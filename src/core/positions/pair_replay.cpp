#include "core/positions/pair_replay.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/base/numbers.h"

namespace quillon {
namespace {

constexpr float kStartMoney = 1000000;
constexpr float kSwitchSum = 100000;
constexpr double kSwitchThreshold = 0.015;

// The state of the replay, in single precision as the switching sums are kept.
class Switching {
 public:
  Switching(const std::string& labelA, const std::string& labelB, PairReplay& replay)
      : labelA_(labelA), labelB_(labelB), replay_(replay) {}

  void day(const std::string& date, float priceA, float priceB) {
    // A reference below 1.0 is the start (it is 0 until the first common day).
    const bool starting = refA_ < 1.0F;
    if (priceA == 0 || priceB == 0) {
      skipZeroPrice(starting, priceA, priceB);
      return;
    }
    if (starting) {
      qA_ = qA0_ = kStartMoney / priceA;
      qB_ = qB0_ = kStartMoney / priceB;
      refA_ = priceA;
      refB_ = priceB;
      addRow(date, {});
      return;
    }
    const float rA = (priceA - refA_) / refA_;
    const float rB = (priceB - refB_) / refB_;
    std::string trade;
    if (static_cast<double>(rA - rB) > kSwitchThreshold) {
      qA_ -= kSwitchSum / priceA;
      qB_ += kSwitchSum / priceB;
      trade = Format("卖:%0.3f:%0.3f*%0.3f", static_cast<double>(rA - rB), static_cast<double>(rA),
                     static_cast<double>(rB));
    } else if (static_cast<double>(rB - rA) > kSwitchThreshold) {
      qA_ += kSwitchSum / priceA;
      qB_ -= kSwitchSum / priceB;
      trade = Format("买:%0.3f:%0.3f*%0.3f", static_cast<double>(rB - rA), static_cast<double>(rA),
                     static_cast<double>(rB));
    }
    if (!trade.empty()) {
      refA_ = priceA;
      refB_ = priceB;
      ++replay_.trades;
    }
    addRow(date, trade);
  }

 private:
  // A price of 0 would be divided by: at the start it would become a reference that the next
  // day's return divides by, later it would be divided by at a switch. The day gets no row and
  // is reported, by where the zero would have gone.
  void skipZeroPrice(bool starting, float priceA, float priceB) {
    replay_.zeroPriceMessages.push_back(zeroPriceMessage(starting, priceA, priceB));
  }

  std::string zeroPriceMessage(bool starting, float priceA, float priceB) const {
    if (starting) return "出错了2";
    const float rA = (priceA - refA_) / refA_;
    const float rB = (priceB - refB_) / refB_;
    if (static_cast<double>(rA - rB) > kSwitchThreshold) return "出错了3";
    if (static_cast<double>(rB - rA) > kSwitchThreshold) return "出错了4";
    // No switch would divide by it: the zero went into the day's returns.
    return "出错了2";
  }

  void addRow(const std::string& date, const std::string& trade) {
    replay_.rows.push_back({labelA_, labelB_, Format("%0.2f", static_cast<double>(refA_)),
                            Format("%0.2f", static_cast<double>(refB_)), countText(qA_, qA0_),
                            countText(qB_, qB0_), date + "(" + WeekdayDigit(date) + ")", trade});
  }

  static std::string countText(float count, float start) {
    return Format("%0.2f--%d", static_cast<double>(count), static_cast<int>(count / start * 100));
  }

  const std::string& labelA_;
  const std::string& labelB_;
  PairReplay& replay_;
  float qA_ = 0, qB_ = 0, qA0_ = 0, qB0_ = 0, refA_ = 0, refB_ = 0;
};

}  // namespace

char WeekdayDigit(std::string_view date) {
  if (date.size() != 10) return '8';
  const auto day = ReadIsoDate(date);
  if (!day || !day->ok()) return '9';
  return static_cast<char>('0' + std::chrono::weekday(std::chrono::sys_days(*day)).iso_encoding());
}

PairReplay ReplayPair(const std::string& labelA, const std::string& labelB,
                      const std::vector<PriceDay>& a, const std::vector<PriceDay>& b) {
  PairReplay replay;
  if (a.size() > 2 * b.size() || b.size() > 2 * a.size()) {
    replay.refusal = "对比天数异常";
    return replay;
  }
  if (a.empty() || b.empty()) {
    replay.refusal = "天数异常";
    return replay;
  }
  Switching switching(labelA, labelB, replay);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].date < b[j].date) {
      ++i;
    } else if (b[j].date < a[i].date) {
      ++j;
    } else {
      switching.day(a[i].date, a[i].price, b[j].price);
      ++i;
      ++j;
    }
  }
  return replay;
}

}  // namespace quillon
