#include "core/home/quillon_ini.h"

#include <ini.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/base/file_io.h"
#include "core/base/numbers.h"

namespace quillon {
namespace {

// Every key of the file: its section, its name and the setting it fills.
struct Key {
  const char* section;
  const char* name;
  std::variant<std::string QuillonIni::*, int QuillonIni::*> setting;
};

const Key kKeys[] = {
    {"database", "backend", &QuillonIni::backend},
    {"database", "sqlite_file", &QuillonIni::sqliteFile},
    {"database", "connect_format", &QuillonIni::connectFormat},
    {"database", "server_suffix", &QuillonIni::serverSuffix},
    {"database", "user_id", &QuillonIni::userId},
    {"database", "password", &QuillonIni::password},
    {"database", "query_timeout", &QuillonIni::queryTimeout},
    {"terminal", "studies_export", &QuillonIni::studiesExportFolder},
    {"terminal", "positions_export", &QuillonIni::positionsExportFolder},
    {"terminal", "sz_day", &QuillonIni::shenzhenDayFolder},
    {"terminal", "sh_day", &QuillonIni::shanghaiDayFolder},
    {"terminal", "bj_day", &QuillonIni::beijingDayFolder},
    {"remote", "sz", &QuillonIni::remoteShenzhenFolder},
    {"remote", "sh", &QuillonIni::remoteShanghaiFolder},
    {"discovery", "host", &QuillonIni::discoveryHost},
    {"discovery", "web_host1", &QuillonIni::webHost1},
    {"discovery", "web_host2", &QuillonIni::webHost2},
    {"discovery", "base_port", &QuillonIni::discoveryBasePort},
    {"discovery", "ports", &QuillonIni::discoveryPorts},
    {"discovery", "hello_poll_ms", &QuillonIni::helloPollMs},
    {"discovery", "hello_polls", &QuillonIni::helloPolls},
    {"discovery", "reply_pause_ms", &QuillonIni::replyPauseMs},
    {"discovery", "reply_looks", &QuillonIni::replyLooks},
    {"program", "update_page", &QuillonIni::updatePage},
    {"program", "support_mail", &QuillonIni::supportMail},
    {"program", "home_page", &QuillonIni::homePage},
};

// An optional sign and digits, nothing else: a number setting takes no other text.
bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the parse has seen beside the settings.
struct Parse {
  QuillonIni& ini;
  bool serverKeys = false;  // a [database] key that only a server uses
  bool backendNamed = false;
};

int OnValue(void* user, const char* section, const char* name, const char* value) {
  auto& parse = *static_cast<Parse*>(user);
  auto& ini = parse.ini;
  const auto* const key = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Key& k) {
    return std::strcmp(k.section, section) == 0 && std::strcmp(k.name, name) == 0;
  });
  if (key == std::end(kKeys)) {
    ini.problems += std::string("quillon.ini: unknown key ") + section + "." + name + "\n";
    return 1;
  }
  std::visit(
      [&](auto setting) {
        if constexpr (std::is_same_v<decltype(setting), int QuillonIni::*>) {
          if (IsWholeNumber(value)) {
            ini.*setting = ReadInt(value);
          } else {  // the default stays
            ini.problems += std::string(section) + "." + name + " must be a whole number, not \"" +
                            value + "\"\n";
          }
        } else {
          ini.*setting = value;
        }
      },
      key->setting);
  const bool backendKey = std::strcmp(key->name, "backend") == 0;
  parse.backendNamed = parse.backendNamed || backendKey;
  // The keys of the connect text describe a server; the SQLite file or the timeout do not.
  static constexpr std::string_view kServerKeys[] = {"connect_format", "server_suffix", "user_id",
                                                     "password"};
  if (std::strcmp(section, "database") == 0 &&
      std::find(std::begin(kServerKeys), std::end(kServerKeys), name) != std::end(kServerKeys)) {
    parse.serverKeys = true;
  }
  if (backendKey && ini.backend != "odbc" && ini.backend != "sqlite") {
    ini.problems += "database.backend must be odbc or sqlite, not " + ini.backend + "\n";
  }
  return 1;
}

}  // namespace

QuillonIni ReadQuillonIni(const std::filesystem::path& home) {
  const auto text = ReadWholeFile(home / kQuillonIniFileName);
  return text ? ParseQuillonIni(*text) : QuillonIni();
}

QuillonIni ParseQuillonIni(const std::string& text) {
  QuillonIni ini;
  Parse parse{ini};
  const int line = ini_parse_string(text.c_str(), OnValue, &parse);
  if (line > 0) ini.problems += "quillon.ini: line " + std::to_string(line) + " cannot be read\n";
  // A [database] section that describes a server and names no backend means ODBC, as it always
  // did.
  if (parse.serverKeys && !parse.backendNamed) ini.backend = "odbc";
  // The discovery ports rotate from the base port: every one of them must be a port.
  const long long last = static_cast<long long>(ini.discoveryBasePort) + ini.discoveryPorts - 1;
  if (ini.discoveryBasePort < 1 || ini.discoveryPorts < 1 || last > 65535) {
    ini.problems += "discovery.base_port and ports must name ports from 1 to 65535, not " +
                    std::to_string(ini.discoveryBasePort) + " and " +
                    std::to_string(ini.discoveryPorts) + "\n";
    ini.discoveryBasePort = QuillonIni{}.discoveryBasePort;
    ini.discoveryPorts = QuillonIni{}.discoveryPorts;
  }
  return ini;
}

}  // namespace quillon
