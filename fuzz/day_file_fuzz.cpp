// The day-file reader: any bytes, any wanted date.
#include "core/history/export_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::fuzz::FuzzInput input(data, size);
  const std::int32_t date = input.takeInt32();
  const float close = quillon::DayRecordsCloseOn(input.rest(), date);
  quillon::fuzz::Require(close >= 0);
  return 0;
}
