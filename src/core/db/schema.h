#pragma once

#include <string>

#include "db/app_database.h"

namespace quillon {

// The schema file for a dialect: every table the program uses and the view mainview.
std::string SchemaScript(SqlDialect dialect);

// Creates what is missing of the schema; existing tables and their rows stay.
void CreateSchema(AppDatabase& database);

}  // namespace quillon
