#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/odbc_backend.h"
#include "core/db/schema.h"
#include "core/db/sqlite_backend.h"
#include "support/temp_home.h"

namespace quillon::test {

// The databases every statement path is tried on: SQLite linked in, SQLite through its ODBC
// driver, and PostgreSQL through psqlODBC (the server scripts/test starts; its connect text
// comes in QUILLON_TEST_PG). open() gives nothing when that server is not there.
struct TestDatabase {
  std::string name;
  std::function<std::unique_ptr<DatabaseBackend>(const TempHome&)> open;
};

inline void PrintTo(const TestDatabase& database, std::ostream* out) { *out << database.name; }

inline std::string UniqueName(const char* prefix) {
  std::random_device random;
  return prefix + std::to_string(random() % 1000000000);
}

// A PostgreSQL connection working in a schema of its own, so tests can run side by side.
class PostgresTestBackend final : public DatabaseBackend {
 public:
  explicit PostgresTestBackend(const std::string& connectText)
      : inner_(connectText), schema_(UniqueName("t")) {
    inner_.execute("create schema " + schema_, {});
    inner_.execute("set search_path to " + schema_, {});
  }
  ~PostgresTestBackend() override {
    try {
      inner_.execute("drop schema " + schema_ + " cascade", {});
    } catch (...) {
    }
  }
  SqlDialect dialect() const override { return inner_.dialect(); }
  std::int64_t execute(const std::string& sql, const SqlParams& params) override {
    return inner_.execute(sql, params);
  }
  std::unique_ptr<SqlCursor> query(const std::string& sql, const SqlParams& params) override {
    return inner_.query(sql, params);
  }
  void executeScript(const std::string& sql) override { inner_.executeScript(sql); }
  void setQueryTimeout(int seconds) override { inner_.setQueryTimeout(seconds); }
  void beginTransaction() override { inner_.beginTransaction(); }
  void endTransaction(bool commit) override { inner_.endTransaction(commit); }

 private:
  OdbcBackend inner_;
  std::string schema_;
};

// A database of its own on the suite's PostgreSQL server, created for one test and dropped at
// its end, for tests that reach the server through another process (the command line).
class PostgresScratchDatabase {
 public:
  explicit PostgresScratchDatabase(std::string serverConnectText)
      : server_(std::move(serverConnectText)), name_(UniqueName("quillon_t")) {
    OdbcBackend(server_).execute("create database " + name_, {});
    connectText_ = server_;
    const std::size_t at = connectText_.find("Database=");
    const std::size_t end = connectText_.find(';', at);
    connectText_.replace(at + 9, end - at - 9, name_);
  }
  ~PostgresScratchDatabase() {
    try {
      OdbcBackend(server_).execute("drop database if exists " + name_ + " with (force)", {});
    } catch (...) {
    }
  }
  PostgresScratchDatabase(const PostgresScratchDatabase&) = delete;
  PostgresScratchDatabase& operator=(const PostgresScratchDatabase&) = delete;

  const std::string& connectText() const { return connectText_; }

 private:
  std::string server_;
  std::string name_;
  std::string connectText_;
};

inline std::vector<TestDatabase> TestDatabases() {
  std::vector<TestDatabase> databases = {
      {"Sqlite",
       [](const TempHome& home) {
         return std::make_unique<SqliteBackend>(home.path() / "server.db");
       }},
      {"SqliteOdbc",
       [](const TempHome& home) {
         return std::make_unique<OdbcBackend>(
             "Driver={SQLite3};Database=" + (home.path() / "odbc.db").string() + ";");
       }},
  };
  databases.push_back({"PostgresOdbc", [](const TempHome&) -> std::unique_ptr<DatabaseBackend> {
                         const char* connect = std::getenv("QUILLON_TEST_PG");
                         if (connect == nullptr || *connect == '\0') return nullptr;
                         return std::make_unique<PostgresTestBackend>(connect);
                       }});
  return databases;
}

// A test on each database of TestDatabases(), with the schema created; skipped where the
// database is not there. A SetUp of its own calls this one first and returns when IsSkipped().
class SchemaTest : public ::testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    auto backend = GetParam().open(home_);
    if (!backend) GTEST_SKIP() << "no PostgreSQL test server: run the tests with scripts/test";
    database_.open(std::move(backend));
    CreateSchema(database_, DataYears(2012));
  }

  TempHome home_;
  AppDatabase database_;
};

// The test server's connect text with the address, user id and password taken out again, as a
// connect format for quillon.ini.
struct PostgresSettings {
  std::string format, user, password;
};

// Takes the value of KEY=value; out of a connect text and puts "%s" in its place.
inline std::string TakeValue(std::string& text, const std::string& key) {
  const std::size_t at = text.find(key + "=");
  if (at == std::string::npos) return "";
  const std::size_t begin = at + key.size() + 1;
  const std::size_t end = text.find(';', begin);
  const std::string value = text.substr(begin, end - begin);
  text.replace(begin, end - begin, "%s");
  return value;
}

inline PostgresSettings FromConnectText(const std::string& connect) {
  PostgresSettings settings;
  settings.format = connect;
  TakeValue(settings.format, "Server");
  settings.user = TakeValue(settings.format, "UID");
  settings.password = TakeValue(settings.format, "PWD");
  return settings;
}

}  // namespace quillon::test
