// The project file: any bytes are refused or give twenty words. Applying them sets each word's
// bank when the word is -1 to 5 and leaves the bank inactive otherwise, touches no other bank,
// and the state encodes to a record that decodes to those banks.
#include "core/screening/criteria.h"
#include "core/screening/project_record.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  const auto words =
      DecodeProjectRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::Require(words.has_value() == (size == kProjectRecordSize));
  if (!words) return 0;
  CriteriaState state;
  state.banks.fill(-2);  // marks the banks no word may touch
  ApplyProjectWords(*words, state);
  std::array<bool, kBankCount> touched{};
  for (std::size_t word = 0; word < kProjectWordBanks.size(); ++word) {
    const auto bank = static_cast<std::size_t>(kProjectWordBanks[word] - 1);
    const std::int32_t value = (*words)[word];
    fuzz::Require(state.banks[bank] == (value >= -1 && value <= 5 ? value : -1));
    touched[bank] = true;
  }
  for (std::size_t bank = 0; bank < kBankCount; ++bank) {
    fuzz::Require(touched[bank] || state.banks[bank] == -2);
  }
  const auto again = DecodeProjectRecord(EncodeProjectRecord(state));
  fuzz::Require(again.has_value());
  for (std::size_t word = 0; word < kProjectWordBanks.size(); ++word) {
    fuzz::Require((*again)[word] ==
                  state.banks[static_cast<std::size_t>(kProjectWordBanks[word] - 1)]);
  }
  fuzz::Require((*again)[18] == 0 && (*again)[19] == 0);
  return 0;
}
