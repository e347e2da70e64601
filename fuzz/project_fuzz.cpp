// The project file: any bytes are refused or give twenty words, and applying them to the
// criteria never leaves a bank outside its range.
#include "core/screening/criteria.h"
#include "core/screening/project_record.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto words =
      quillon::DecodeProjectRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!words) return 0;
  quillon::CriteriaState state;
  quillon::ApplyProjectWords(*words, state);
  const auto record = quillon::EncodeProjectRecord(state);
  quillon::fuzz::Require(quillon::DecodeProjectRecord(record).has_value());
  return 0;
}
