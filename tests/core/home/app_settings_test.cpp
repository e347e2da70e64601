/*
 * Checks the fixed 76-byte settings record: where encode puts each field and how decode reads it
 * back, that bytes with no field pass through a decode and encode unchanged, and how
 * ReadStartupSettings and WriteAppSettings handle config.ini in a home folder, including a missing
 * or short file.
 */
#include "core/home/app_settings.h"

#include <gtest/gtest.h>

#include "core/state/app_state.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(AppSettings, FieldsSitAtTheirOffsets) {
  AppSettings settings;
  settings.stockCount = 3021;
  settings.tradeCount = 31;
  settings.ownStockCount = 4;
  settings.marketRowCount = 9;
  settings.dataDate = "2012-06-30 15:04:05";
  settings.dataYear = 2011;
  // Numbers are stored as four little-endian bytes, so 3021 (0x0BCD) becomes CD 0B 00 00. The date
  // takes twenty bytes, its nineteen characters plus a closing NUL.
  const auto record = settings.encode();
  const std::string bytes(record.data(), record.size());
  ASSERT_EQ(bytes.size(), 76u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xCD\x0B\0\0", 4));
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x1F\0\0\0", 4));
  EXPECT_EQ(bytes.substr(12, 4), std::string("\x04\0\0\0", 4));
  EXPECT_EQ(bytes.substr(16, 4), std::string("\x09\0\0\0", 4));
  EXPECT_EQ(bytes.substr(32, 20), std::string("2012-06-30 15:04:05\0", 20));
  EXPECT_EQ(bytes.substr(52, 4), std::string("\xDB\x07\0\0", 4));

  const AppSettings back = AppSettings::decode(bytes);
  EXPECT_EQ(back.stockCount, 3021);
  EXPECT_EQ(back.tradeCount, 31);
  EXPECT_EQ(back.ownStockCount, 4);
  EXPECT_EQ(back.marketRowCount, 9);
  EXPECT_EQ(back.dataDate, "2012-06-30 15:04:05");
  EXPECT_EQ(back.dataYear, 2011);
}

// Offsets 8 and 20 hold no field, and 75 is the record's last byte; encode must keep whatever
// decode found there.
TEST(AppSettings, ReservedBytesSurviveARewrite) {
  std::string bytes(76, '\0');
  bytes[8] = 'r';
  bytes[20] = 's';
  bytes[75] = 't';
  AppSettings settings = AppSettings::decode(bytes);
  settings.stockCount = 7;
  const auto record = settings.encode();
  EXPECT_EQ(record[8], 'r');
  EXPECT_EQ(record[20], 's');
  EXPECT_EQ(record[75], 't');
}

TEST(AppSettings, MissingOrShortFileGivesZeros) {
  test::TempHome home;
  {
    AppState state(home.path());
    ReadStartupSettings(state);
    EXPECT_EQ(state.settings.stockCount, 0);
    EXPECT_EQ(state.login.dataYearText, "");
  }
  // Only 68 bytes, short of the 76 a record needs, so the whole file is ignored and every field
  // stays zero, even though its first words hold 5 and 9.
  home.writeFile("config.ini", std::string("\x05\0\0\0\x09\0\0\0", 8) + std::string(60, '1'));
  AppState state(home.path());
  ReadStartupSettings(state);
  EXPECT_EQ(state.settings.stockCount, 0);
  EXPECT_EQ(state.settings.tradeCount, 0);
  EXPECT_EQ(state.settings.dataDate, "");
  EXPECT_EQ(state.settings.dataYear, 0);
  // A missing file leaves the year text empty, while a file that is present but short gives "0".
  EXPECT_EQ(state.login.dataYearText, "0");
}

TEST(AppSettings, WrittenWholeAndReadBack) {
  test::TempHome home;
  AppSettings settings;
  settings.stockCount = 12;
  settings.dataYear = 2011;
  settings.dataDate = "2012-01-02 03:04:05";
  std::error_code error;
  ASSERT_TRUE(WriteAppSettings(home.path(), settings, error)) << error.message();
  // WriteAppSettings always writes the full record, even when most fields are left at zero.
  EXPECT_EQ(home.readFile("config.ini").size(), 76u);
  AppState state(home.path());
  ReadStartupSettings(state);
  EXPECT_EQ(state.settings.stockCount, 12);
  EXPECT_EQ(state.settings.dataDate, "2012-01-02 03:04:05");
  EXPECT_EQ(state.login.dataYearText, "2011");
  // These login values come from ReadStartupSettings itself, not from anything in the file.
  EXPECT_EQ(state.login.serverVersion, 1000);
  EXPECT_EQ(state.login.online, 0);
}

}  // namespace
}  // namespace quillon
