#include "core/db/database_opener.h"

#include "core/db/database_error.h"
#include "core/db/odbc_backend.h"
#include "core/db/sqlite_backend.h"

namespace quillon {

std::unique_ptr<DatabaseBackend> OpenConfiguredDatabase(const std::filesystem::path& home,
                                                        const QuillonIni& ini,
                                                        const std::string& serverAddress,
                                                        MissingDatabase missing) {
  std::unique_ptr<DatabaseBackend> backend;
  if (ini.backend == "sqlite") {
    const std::filesystem::path named(ini.sqliteFile);
    const std::filesystem::path file = named.is_absolute() ? named : home / named;
    std::error_code error;
    if (missing == MissingDatabase::Refuse && !std::filesystem::exists(file, error)) {
      throw DatabaseError("no database in " + home.string() + ": run demo or init-server");
    }
    backend = std::make_unique<SqliteBackend>(file);
  } else {
    backend = std::make_unique<OdbcBackend>(BuildConnectText(
        ini.connectFormat, serverAddress + ini.serverSuffix, ini.userId, ini.password));
  }
  if (ini.queryTimeout > 0) backend->setQueryTimeout(ini.queryTimeout);
  return backend;
}

}  // namespace quillon
