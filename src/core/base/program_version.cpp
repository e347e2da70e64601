#include "core/base/program_version.h"

#include "core/base/numbers.h"

namespace quillon {

std::string ProgramFileVersion() { return QUILLON_FILE_VERSION; }

std::string ProgramVersion() { return QUILLON_VERSION; }

std::string ProgramReleaseDate() { return QUILLON_RELEASE_DATE; }

int VersionNumber(std::string fileVersion) {
  if (fileVersion.size() < 6) return -1;
  for (const char removed : {',', ' '}) {
    for (int count = 0; count < 3; ++count) {
      const std::size_t at = fileVersion.find(removed);
      if (at == std::string::npos) break;
      fileVersion.erase(at, 1);
    }
  }
  return ReadInt(fileVersion);
}

}  // namespace quillon
