#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/db/app_database.h"
#include "core/db/sql_cursor.h"
#include "core/home/home_folder.h"

namespace quillon {

// A missing SQLite file is refused, except where the schema is about to be created.
enum class MissingDatabase { Refuse, Create };

// Opens the database that the home's quillon.ini selects: its SQLite file, or the ODBC
// connection built from the connect format, the server address (followed by the configured
// suffix), the user id and the password. DatabaseError when it cannot be opened, and for a
// missing SQLite file that is not to be created ("no database in HOME: run demo or
// init-server"), instead of an empty one that fails later with "no such table".
std::unique_ptr<DatabaseBackend> OpenHomeDatabase(
    const HomeFolder& home, const std::string& serverAddress,
    MissingDatabase missing = MissingDatabase::Refuse);

// The database a tool works on: the logged-in one when there is one, else the home's own, opened
// into `own`. DatabaseError (or a failure of the backend) when the home's own cannot be opened.
AppDatabase& LoggedInOrHomeDatabase(AppDatabase* loggedIn, const HomeFolder& home, AppDatabase& own,
                                    MissingDatabase missing = MissingDatabase::Refuse);

// The server address of a program that does not look for the server itself: the given one,
// else the one the last login found (ip.txt), else this machine.
std::string KnownServerAddress(const HomeFolder& home, const std::string& given);

// After a failure to reach an ODBC server: how the home works on its embedded database instead
// (a new line and the hint); empty for a home on SQLite.
std::string EmbeddedDatabaseHint(const HomeFolder& home);

}  // namespace quillon
