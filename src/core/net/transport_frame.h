#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// One message of the discovery transport: a 16-byte little-endian header (type byte 0x65,
// magic 0xCDAB at offset 2, command at 4, sub-command at 6, body length at 8), then the body.
struct TransportFrame {
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::uint16_t kMagic = 0xCDAB;
  static constexpr std::size_t kMaxBody = std::size_t{64} * 1024;  // larger bodies are refused

  enum Command : std::uint16_t { Hello = 0, HelloReply = 1, Request = 6, RequestReply = 7 };

  std::uint16_t command = 0;
  std::string body;

  std::string encode() const;
  // The body length a header announces; 0 (drop the frame) when the magic is wrong.
  static std::uint32_t BodyLength(std::string_view header);
  static std::uint16_t CommandOf(std::string_view header);
};

inline constexpr std::int32_t kAddressRequestCode = 14;

// Hello (76 bytes): the client id at 0 (-1 when none), the client token (a GUID text, at most 28
// characters, then a zero byte) at 13.
std::string HelloBody(std::int32_t clientId, std::string_view token);
// A fresh token: the first 28 characters of "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string NewClientToken();

struct HelloReply {
  std::int32_t clientId = -1;
  std::uint8_t result = 0xFF;  // 0 accepted
};
std::string HelloReplyBody(const HelloReply& reply);
std::optional<HelloReply> ParseHelloReply(std::string_view body);

// Request and its reply: 960 + n bytes with the constant 987123768 at 896, the client id at 904
// and 912, 6 at 908, the request code at 916, the payload length n at 952 and the payload at 956.
std::string RequestBody(std::int32_t clientId, std::int32_t code, std::string_view payload);
struct Request {
  std::int32_t clientId = 0;
  std::int32_t code = 0;
  std::string payload;
};
std::optional<Request> ParseRequest(std::string_view body);

}  // namespace quillon
