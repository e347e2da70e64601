// The 76-byte settings record: any bytes decode, and a decoded record encodes to bytes that
// decode to the same fields and encode to the same bytes again; only the date field is
// normalised.
#include "core/home/app_settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillon::AppSettings;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const AppSettings first = AppSettings::decode(input);
  const auto bytes = first.encode();
  const AppSettings second = AppSettings::decode(std::string_view(bytes.data(), bytes.size()));
  quillon::fuzz::Require(second.stockCount == first.stockCount &&
                         second.tradeCount == first.tradeCount &&
                         second.ownStockCount == first.ownStockCount &&
                         second.marketRowCount == first.marketRowCount &&
                         second.dataYear == first.dataYear && second.dataDate == first.dataDate);
  quillon::fuzz::Require(second.encode() == bytes);
  quillon::fuzz::Require(first.dataDate.size() < AppSettings::kDataDateSize);
  // A whole record is kept as read, but for the date field, which is written zero-padded.
  if (size >= AppSettings::kSize) {
    constexpr std::size_t kDataDateAt = 32;
    for (std::size_t at = 0; at < AppSettings::kSize; ++at) {
      const bool inDate = at >= kDataDateAt && at < kDataDateAt + AppSettings::kDataDateSize;
      quillon::fuzz::Require(inDate || bytes[at] == input[at]);
    }
  }
  return 0;
}
