// The import, in one run: the yearly figures of 5,000 stocks × 10 years into SQLite (reading,
// checking, computing and writing, with the yearly PE and PB tables), and the daily prices of
// 1,000 stocks × 2,500 days into SQLite and, when a PostgreSQL connect text is given (the
// environment's QUILLON_TEST_PG, as scripts/test-postgres prints it), into PostgreSQL through
// ODBC against psql's \copy of the same CSV as the peer.
// Run: build/bench/import_bench [stocks] [price-stocks] [days]
// Or, for one file as the command line imports it (a piece at a time), into a fresh SQLite file or,
// without one, into the PostgreSQL of QUILLON_TEST_PG (bench/import_memory_bench.sh runs this
// under /usr/bin/time): build/bench/import_bench file prices|years FILE [SQLITE-FILE]
// Every figure is end to end: the file read, checked and written in one transaction.
// Goals: the years import under 1 s; the prices import at 500,000 rows a second or more on
// SQLite; on PostgreSQL within 3x of \copy.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_support.h"
#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/db/app_database.h"
#include "core/db/odbc_backend.h"
#include "core/db/schema.h"
#include "core/db/sqlite_backend.h"
#include "core/import/price_import.h"
#include "core/import/stock_import.h"

namespace quillon {
namespace {

using bench::Seconds;

std::string YearsFile(int stocks) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> figure(1, 100000);
  std::string text = "code,year";
  for (std::size_t c = 2; c < YearColumns().size(); ++c) {
    text += "," + std::string(YearColumns()[c].names[1]);
  }
  text += "\n";
  for (int s = 0; s < stocks; ++s) {
    for (int year = 2016; year <= 2025; ++year) {
      text += Format("%06d,%d", 600000 + s, year);
      for (std::size_t c = 2; c < YearColumns().size(); ++c)
        text += Format(",%.2f", figure(random));
      text += "\n";
    }
  }
  return text;
}

std::string PricesFile(int stocks, int days) {
  std::string text = "code,date,close,volume\n";
  std::vector<std::string> dates;
  for (auto day = MakeDay(2015, 1, 5); static_cast<int>(dates.size()) < days;
       day += std::chrono::days(1)) {
    if (IsWeekday(day)) dates.push_back(DateText(day));
  }
  for (int s = 0; s < stocks; ++s) {
    for (int d = 0; d < days; ++d) {
      text += Format("%06d,%s,%.2f,%d\n", 600000 + s, dates[static_cast<std::size_t>(d)].c_str(),
                     10 + (d % 97) * 0.01, 1000 + d);
    }
  }
  return text;
}

// The value of KEY=value; in an ODBC connect text.
std::string ConnectValue(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key + "=");
  if (at == std::string::npos) return "";
  const std::size_t begin = at + key.size() + 1;
  return text.substr(begin, text.find(';', begin) - begin);
}

// psql's \copy of the prices file into a table of the same columns and index as stockdata; its
// seconds, or -1.
double CopySeconds(const std::string& connect, const std::filesystem::path& file) {
  const std::string target = Format(
      "PGPASSWORD='%s' psql -q -h %s -p %s -U %s -d %s", ConnectValue(connect, "PWD").c_str(),
      ConnectValue(connect, "Server").c_str(), ConnectValue(connect, "Port").c_str(),
      ConnectValue(connect, "UID").c_str(), ConnectValue(connect, "Database").c_str());
  const std::string prepare =
      target +
      " -c 'drop table if exists copybench; create table copybench (code text, date "
      "text, close double precision, volume double precision); create index on copybench (code, "
      "date, volume, close)'";
  if (std::system(prepare.c_str()) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const std::string copy =
      target + " -c \"\\copy copybench from '" + file.string() + "' with (format csv, header)\"";
  if (std::system(copy.c_str()) != 0) return -1;
  const double seconds = Seconds(start);
  if (std::system((target + " -c 'drop table copybench'").c_str()) != 0) return -1;
  return seconds;
}

// The whole import of a prices file: reading, checking and writing.
double ImportPricesSeconds(AppDatabase& database, const std::filesystem::path& file) {
  SilentProgress silent;
  const auto start = std::chrono::steady_clock::now();
  ImportReport report;
  auto source = OpenImportFile(file, TextEncoding::Detect, report);
  if (source) report = ImportPrices(database, CsvInput(std::move(source)), {}, silent);
  const double seconds = Seconds(start);
  if (!report.written) std::fprintf(stderr, "prices import failed: %s\n", report.error.c_str());
  return seconds;
}

// One file into a fresh database, as the command line imports it.
// The tables an import fills, empty as a new server's, their storage too: a server's table
// emptied row by row keeps its pages and index entries until it is vacuumed, which slows the
// next import (\copy, its peer, loads into a table made anew).
void EmptyImportTables(AppDatabase& database) {
  const bool truncate = database.dialect() == SqlDialect::Postgres;
  for (const char* table : {"stockdata", "yearfigures"}) {
    database.execute(std::string(truncate ? "truncate table " : "delete from ") + table);
  }
}

int ImportOneFile(const std::string& kind, const std::filesystem::path& file, const char* sqlite) {
  AppDatabase database;
  const char* connect = std::getenv("QUILLON_TEST_PG");
  if (sqlite != nullptr) {
    std::filesystem::remove(sqlite);
    database.open(std::make_unique<SqliteBackend>(sqlite));
  } else if (connect != nullptr && *connect != '\0') {
    database.open(std::make_unique<OdbcBackend>(connect));
  } else {
    std::fprintf(stderr, "no SQLite file and no QUILLON_TEST_PG\n");
    return 2;
  }
  CreateSchema(database, DataYears(2025));
  EmptyImportTables(database);
  SilentProgress silent;
  const auto start = std::chrono::steady_clock::now();
  ImportReport report;
  auto source = OpenImportFile(file, TextEncoding::Detect, report);
  if (source) {
    CsvInput csv(std::move(source));
    report = kind == "years" ? ImportYears(database, std::move(csv), {}, silent)
                             : ImportPrices(database, std::move(csv), {}, silent);
  }
  const double seconds = Seconds(start);
  std::printf("%s: %lld rows in %.3f s, %.0f rows/s%s%s\n", kind.c_str(), report.rowsWritten,
              seconds, static_cast<double>(report.rowsWritten) / seconds,
              report.written ? "" : "; refused: ", report.error.c_str());
  if (sqlite == nullptr) EmptyImportTables(database);
  return report.written ? 0 : 1;
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
  using namespace quillon;
  if (argc >= 4 && std::string(argv[1]) == "file") {
    return quillon::ImportOneFile(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
  }
  const int stocks = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int priceStocks = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int days = argc > 3 ? std::atoi(argv[3]) : 2500;
  const auto folder = std::filesystem::temp_directory_path() / "quillon-import-bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  std::ofstream(folder / "years.csv") << YearsFile(stocks);
  std::ofstream(folder / "prices.csv") << PricesFile(priceStocks, days);
  const double priceRows = static_cast<double>(priceStocks) * days;

  {
    AppDatabase database;
    database.open(std::make_unique<SqliteBackend>(folder / "years.db"));
    CreateSchema(database, DataYears(2025));
    const auto start = std::chrono::steady_clock::now();
    ImportReport report;
    auto csv = OpenImportFile(folder / "years.csv", TextEncoding::Detect, report);
    SilentProgress silent;
    if (csv) report = ImportYears(database, CsvInput(std::move(csv)), {}, silent);
    std::printf("years import, %d stocks x 10 years on SQLite: %.3f s (%lld rows)\n", stocks,
                Seconds(start), report.rowsWritten);
  }
  ImportReport read;
  auto start = std::chrono::steady_clock::now();
  const auto prices = ReadImportFile(folder / "prices.csv", TextEncoding::Detect, read);
  std::printf("prices file read and parsed: %.3f s\n", Seconds(start));
  start = std::chrono::steady_clock::now();
  const std::size_t checked = CheckImportRows(*prices, PriceImportColumns(), {0, 1}).rows.size();
  std::printf("prices rows checked: %.3f s (%zu rows)\n", Seconds(start), checked);
  {
    AppDatabase database;
    database.open(std::make_unique<SqliteBackend>(folder / "prices.db"));
    CreateSchema(database, DataYears(2025));
    const double seconds = ImportPricesSeconds(database, folder / "prices.csv");
    std::printf("prices import, %.0f rows on SQLite: %.3f s, %.0f rows/s\n", priceRows, seconds,
                priceRows / seconds);
  }
  const char* connect = std::getenv("QUILLON_TEST_PG");
  if (connect != nullptr && *connect != '\0') {
    AppDatabase database;
    database.open(std::make_unique<OdbcBackend>(connect));
    CreateSchema(database, DataYears(2025));
    database.execute("delete from stockdata");
    const double seconds = ImportPricesSeconds(database, folder / "prices.csv");
    const double copy = CopySeconds(connect, folder / "prices.csv");
    std::printf(
        "prices import, %.0f rows on PostgreSQL (ODBC): %.3f s, %.0f rows/s; psql \\copy "
        "%.3f s; ratio %.2f\n",
        priceRows, seconds, priceRows / seconds, copy, copy > 0 ? seconds / copy : 0.0);
    database.execute("delete from stockdata");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
