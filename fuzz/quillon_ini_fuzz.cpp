// quillon.ini: any text reads as settings, with its problems said, and the discovery ports it
// gives are ports.
#include "core/home/quillon_ini.h"
#include "core/login/server_locator.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const quillon::QuillonIni ini =
      quillon::ParseQuillonIni(std::string(reinterpret_cast<const char*>(data), size));
  quillon::PortRotation ports(ini.discoveryBasePort, ini.discoveryPorts);
  for (int second = 0; second < 3; ++second) {
    const int port = ports.next(second * 29);
    quillon::fuzz::Require(port >= 1 && port <= 65535);
  }
  return 0;
}
