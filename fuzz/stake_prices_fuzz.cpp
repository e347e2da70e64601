// The positions export's line scanner: any text and date give either no prices and the status
// "0", or two fifth fields taken from the text, without separators, and an empty status.
#include "core/positions/stake_prices.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  fuzz::FuzzInput input(data, size);
  const std::size_t dateLength = input.takeByte() % 16;
  const std::string_view rest = input.rest();
  const std::string_view date = rest.substr(0, dateLength);
  const StakePrices prices = StakePricesInText(rest.substr(date.size()), date);
  if (prices.status == "0") {
    fuzz::Require(prices.price1.empty() && prices.price2.empty());
    return 0;
  }
  fuzz::Require(prices.status.empty());
  // Each price is one field of the text as it stands: no separator in it, cut from a line.
  for (const std::string* price : {&prices.price1, &prices.price2}) {
    fuzz::Require(price->find_first_of("#\t \n") == std::string::npos);
    fuzz::Require(rest.find(*price) != std::string_view::npos);
  }
  return 0;
}
