// The 76-byte settings record: any bytes decode, and a decoded record encodes to bytes that
// decode to the same fields.
#include "core/app/app_settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillon::AppSettings;
  const AppSettings first =
      AppSettings::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto bytes = first.encode();
  const AppSettings second = AppSettings::decode(std::string_view(bytes.data(), bytes.size()));
  quillon::fuzz::Require(second.stockCount == first.stockCount &&
                         second.ownStockCount == first.ownStockCount &&
                         second.marketRowCount == first.marketRowCount &&
                         second.dataYear == first.dataYear && second.dataDate == first.dataDate);
  return 0;
}
