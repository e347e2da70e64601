#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quillon {

// The 76-byte settings record kept verbatim in "config.ini" in the home folder: little-endian
// fields at fixed offsets, no header. Reserved bytes are written back as they were read.
struct AppSettings {
  static constexpr std::size_t kSize = 76;
  static constexpr std::size_t kDataDateSize = 20;  // 19 characters and a terminating zero

  std::int32_t stockCount = 0;      // rows of data/stock.dat
  std::int32_t tradeCount = 0;      // rows of data/trade.dat (only ever read)
  std::int32_t ownStockCount = 0;   // rows of data/ownstock.dat
  std::int32_t marketRowCount = 0;  // rows of data/market.dat
  std::string dataDate;             // "%Y-%m-%d %H:%M:%S" of the local data
  std::int32_t dataYear = 0;        // the data's current year as the server publishes it

  std::array<char, kSize> image{};  // the record as read, reserved bytes included

  std::array<char, kSize> encode() const;
  // A record shorter than 76 bytes reads as all zeros.
  static AppSettings decode(std::string_view bytes);
};

inline constexpr const char* kSettingsFileName = "config.ini";

// Reads "config.ini" from the home folder; a missing or short file gives all zeros.
AppSettings ReadAppSettings(const std::filesystem::path& home);

// Rewrites "config.ini" whole.
bool WriteAppSettings(const std::filesystem::path& home, const AppSettings& settings,
                      std::error_code& error);

}  // namespace quillon
