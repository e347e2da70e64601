// The export line scanner: any text gives no more price lines than its bytes could hold (a
// price line takes at least ten), and the paired positions' fifth-field cut takes any line.
#include "core/history/export_file.h"
#include "core/positions/stake_prices.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quillon::PriceHistory history = quillon::ParseExportText(text);
  quillon::fuzz::Require(history.size() <= size / 10 + 1);
  const std::string field = quillon::FifthField(text.substr(0, 256));
  quillon::fuzz::Require(field.size() <= 256);
  quillon::ExportDateNumber(text.substr(0, 10));
  return 0;
}
