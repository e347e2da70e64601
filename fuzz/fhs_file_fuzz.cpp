// The FHS figures file: any bytes are read whole, three figures per code, or refused with a
// reason.
#include "core/fundamentals/fhs_select.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto figures =
      quillon::ParseFhsFigures(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (figures) {
    quillon::fuzz::Require(figures->holdingRise.size() == figures->codes.size() * 3 &&
                           figures->priceRise.size() == figures->codes.size() * 3);
    quillon::FhsSelect(*figures, {}, {});
  } else {
    quillon::fuzz::Require(!error.empty());
  }
  return 0;
}
