// quillon.ini: any text reads as settings, with its problems said.
#include "core/app/quillon_ini.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::ParseQuillonIni(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
