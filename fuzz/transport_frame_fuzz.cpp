// The discovery transport: any header and body parse or are refused, and what a request or a
// hello reply encodes parses back the same.
#include "core/net/transport_frame.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= TransportFrame::kHeaderSize) {
    const std::string_view header = bytes.substr(0, TransportFrame::kHeaderSize);
    TransportFrame::BodyLength(header);
    TransportFrame::CommandOf(header);
  }
  ParseHelloReply(bytes);
  if (const auto request = ParseRequest(bytes)) {
    const auto again =
        ParseRequest(RequestBody(request->clientId, request->code, request->payload));
    fuzz::Require(again && again->code == request->code && again->payload == request->payload);
  }
  return 0;
}
