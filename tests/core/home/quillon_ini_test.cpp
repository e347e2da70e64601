/*
 * Checks that ReadQuillonIni and ParseQuillonIni put each section's keys into QuillonIni fields. A
 * missing home file or an unset key keeps the default. A bad value keeps its default and adds a
 * line to problems, naming the key and the value it got. The test also infers the backend when
 * none is given and checks that the README's sample file equals the defaults.
 */
#include "core/home/quillon_ini.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "support/temp_home.h"

namespace quillon {
namespace {

TEST(QuillonIni, EveryKeyReachesItsSettingAndTheRestKeepTheirDefaults) {
  test::TempHome home;
  // A home with no quillon.ini gives the plain defaults.
  EXPECT_EQ(ReadQuillonIni(home.path()).connectFormat, QuillonIni{}.connectFormat);
  home.writeFile("quillon.ini",
                 "[database]\nbackend = sqlite\nquery_timeout = 30\n"
                 "[terminal]\nsz_day = /data/sz\n"
                 "[remote]\nsh = /remote/sh\n"
                 "[discovery]\nhost = discovery.example\nreply_looks = 3\n"
                 "[program]\nupdate_page = http://example/update\n");
  const QuillonIni ini = ReadQuillonIni(home.path());
  EXPECT_EQ(ini.backend, "sqlite");
  EXPECT_EQ(ini.queryTimeout, 30);
  EXPECT_EQ(ini.shenzhenDayFolder, "/data/sz");
  EXPECT_EQ(ini.remoteShanghaiFolder, "/remote/sh");
  EXPECT_EQ(ini.discoveryHost, "discovery.example");
  EXPECT_EQ(ini.replyLooks, 3);
  EXPECT_EQ(ini.updatePage, "http://example/update");
  // userId was never set in the file, so it keeps its default.
  EXPECT_EQ(ini.userId, QuillonIni{}.userId);
  EXPECT_EQ(ini.problems, "");
}

// With no backend key, connect_format alone switches to odbc. Keys that fit either backend, or an
// empty section, leave sqlite.
TEST(QuillonIni, AHomeWithoutADatabaseSectionUsesTheEmbeddedDatabase) {
  const struct {
    const char* text;
    const char* backend;
  } cases[] = {
      {"", "sqlite"},
      {"[terminal]\nsz_day = /data/sz\n", "sqlite"},
      {"[database]\nconnect_format = driver={x};\n", "odbc"},
      {"[database]\nbackend = odbc\n", "odbc"},
      {"[database]\nbackend = sqlite\nuser_id = me\n", "sqlite"},
      {"[database]\nsqlite_file = mine.db\nquery_timeout = 5\n", "sqlite"},
      {"[database]\n", "sqlite"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseQuillonIni(c.text).backend, c.backend) << c.text;
}

// The README's quillon.ini lists every key with its default: read as a file, it changes nothing.
TEST(QuillonIni, TheReadmesFileHoldsTheDefaults) {
  // If the README cannot be read, the empty text fails the find below instead of throwing.
  const std::string readme =
      ReadWholeFile(std::filesystem::path(QUILLON_SOURCE_DIR) / "README.md").value_or("");
  const std::size_t start = readme.find("```ini\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = readme.find("```", start + 7);
  // The sample starts seven characters after its "```ini\n" fence and ends at the next fence.
  const QuillonIni ini = ParseQuillonIni(readme.substr(start + 7, end - start - 7));
  EXPECT_EQ(ini.problems, "");
  // Every key in the sample must match its default, so adding a default means updating the README
  // too.
  EXPECT_TRUE(ini == QuillonIni{});
}

TEST(QuillonIni, ProblemsAreSaidAndTheRestIsUsed) {
  test::TempHome home;
  home.writeFile("quillon.ini",
                 "[database]\nbackend = oracle\nuser_id = me\n[discovery]\nhots = x\n");
  // Both problems are reported in file order, and parsing goes on past each one.
  const QuillonIni ini = ReadQuillonIni(home.path());
  EXPECT_EQ(ini.problems,
            "database.backend must be odbc or sqlite, not oracle\n"
            "quillon.ini: unknown key discovery.hots\n");
  // A bad backend does not stop the other keys in its section from being used.
  EXPECT_EQ(ini.userId, "me");
}

// Only the form of the number is checked here, so -5 passes with no problem. Defaults are compared
// only for the rows that report a problem.
TEST(QuillonIni, ANumberSettingWithoutANumberKeepsItsDefaultAndSaysSo) {
  const std::pair<const char*, const char*> cases[] = {
      {"[discovery]\nhello_polls = x\n",
       "discovery.hello_polls must be a whole number, not \"x\"\n"},
      {"[discovery]\nhello_polls =\n", "discovery.hello_polls must be a whole number, not \"\"\n"},
      {"[database]\nquery_timeout = 30s\n",
       "database.query_timeout must be a whole number, not \"30s\"\n"},
      {"[database]\nquery_timeout = -5\n", ""},
  };
  for (const auto& [lines, problem] : cases) {
    const QuillonIni ini = ParseQuillonIni(lines);
    EXPECT_EQ(ini.problems, problem) << lines;
    if (*problem != '\0') {
      EXPECT_EQ(ini.helloPolls, QuillonIni{}.helloPolls) << lines;
      EXPECT_EQ(ini.queryTimeout, QuillonIni{}.queryTimeout) << lines;
    }
  }
}

// The block base_port through base_port + ports - 1 must lie within 1..65535: 65529 + 7 - 1 =
// 65535 passes, 65530 + 7 - 1 = 65536 fails. An oversized base port is reported as 2147483647, and
// when only ports is set the message shows the base port already in force.
TEST(QuillonIni, DiscoveryPortsOutsideThePortRangeKeepTheirDefaults) {
  // Found by fuzzing: a base port near INT_MAX made the port rotation overflow.
  const std::pair<const char*, const char*> cases[] = {
      {"base_port = 99999999999\n",
       "discovery.base_port and ports must name ports from 1 to 65535, not 2147483647 and 7\n"},
      {"ports = 0\n",
       "discovery.base_port and ports must name ports from 1 to 65535, not 8387 and 0\n"},
      {"base_port = 65530\nports = 7\n",
       "discovery.base_port and ports must name ports from 1 to 65535, not 65530 and 7\n"},
      {"base_port = 65529\nports = 7\n", ""},
  };
  for (const auto& [lines, problem] : cases) {
    const QuillonIni ini = ParseQuillonIni(std::string("[discovery]\n") + lines);
    EXPECT_EQ(ini.problems, problem) << lines;
    if (*problem != '\0') {
      // On any port problem, both fields go back to their defaults, not just the one that was
      // wrong.
      EXPECT_EQ(ini.discoveryBasePort, QuillonIni{}.discoveryBasePort) << lines;
      EXPECT_EQ(ini.discoveryPorts, QuillonIni{}.discoveryPorts) << lines;
    }
  }
}

}  // namespace
}  // namespace quillon
