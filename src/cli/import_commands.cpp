#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/import/market_import.h"
#include "core/import/price_import.h"
#include "core/import/stock_import.h"
#include "core/import/table_import.h"

namespace quillon {
namespace {

struct ImportCommandOptions {
  std::string file;
  std::string encoding;
  bool skipBad = false;
  int dataYear = 0;
  std::string server;
  std::vector<std::string> codes;
  std::string since;
};

enum class ImportKindOfFile { Stocks, Years, Market, Prices, Table };

// The report on standard error; a file of which nothing was written is the command's failure.
void Tell(const CliContext& context, const ImportReport& report, const std::string& what) {
  context.err << ImportReportText(report, what);
  if (!report.written) throw CliFailure("");
}

// One import: the day files, or a CSV file of a kind or of one of the other tables.
void Import(const CliContext& context, ImportKindOfFile kind, const TableImport* table,
            const ImportCommandOptions& given) {
  ImportOptions options;
  if (!ParseTextEncoding(given.encoding, options.encoding)) {
    throw CLI::ValidationError("--encoding", "utf-8 or gbk");
  }
  if (!given.file.empty() && (!given.codes.empty() || !given.since.empty())) {
    throw CLI::ValidationError("--codes/--since",
                               "they choose day files; a CSV file is taken whole");
  }
  options.skipBad = given.skipBad;
  options.dataYear = given.dataYear;
  const HomeFolder home = context.existingHomeFolder();
  AppDatabase database;
  OpenCommandDatabase(home, given.server, database, MissingDatabase::Create);
  CliProgress progress(context);
  if (kind == ImportKindOfFile::Prices && given.file.empty()) {
    Tell(context, ImportDayFiles(database, home.terminal(), {given.codes, given.since}, progress),
         "日线文件");
    return;
  }
  ImportReport report;
  const auto csv = ReadImportFile(given.file, options.encoding, report);
  if (csv) {
    switch (kind) {
      case ImportKindOfFile::Stocks:
        report = ImportStocks(database, *csv, options);
        break;
      case ImportKindOfFile::Years:
        report = ImportYears(database, *csv, options);
        break;
      case ImportKindOfFile::Market:
        report = ImportMarket(database, *csv, options);
        break;
      case ImportKindOfFile::Prices:
        report = ImportPrices(database, *csv, options, progress);
        break;
      case ImportKindOfFile::Table:
        report = ImportTable(database, *csv, options, *table);
        break;
    }
  }
  Tell(context, report, given.file);
}

// The options every import command has: the file, its encoding, the bad rows, the server.
CLI::App* AddImportCommand(CLI::App& import, const std::string& name, const std::string& help,
                           ImportCommandOptions& options, bool fileRequired) {
  auto* command = import.add_subcommand(name, help);
  auto* file = command->add_option("file", options.file, "the CSV file")->check(CLI::ExistingFile);
  if (fileRequired) file->required();
  command->add_option("--encoding", options.encoding, "utf-8 or gbk (default: found out)")
      ->check(CLI::IsMember({"utf-8", "utf8", "UTF-8", "gbk", "GBK", "gb2312", "cp936"}));
  command->add_flag("--skip-bad", options.skipBad,
                    "write the good rows of a file with bad ones (default: refuse the file)");
  command->add_option("--server", options.server, "database server address for ODBC");
  return command;
}

}  // namespace

void AddImportCommands(CLI::App& app, CliContext& context) {
  auto* import = app.add_subcommand(
      "import", "fill the database from CSV files or the terminal's day files (docs/import.md)");
  import->require_subcommand(1);
  const struct {
    const char* name;
    ImportKindOfFile kind;
    const char* help;
  } kinds[] = {
      {"stocks", ImportKindOfFile::Stocks,
       "one row per stock: code, 证券名称, 行业, 总股本, … (missing derived fields computed)"},
      {"years", ImportKindOfFile::Years,
       "one row per stock and year: code, 年份 and any yearly field; moves the data year"},
      {"market", ImportKindOfFile::Market, "the index valuation figures: 指数, 年份, PE, PB, ROE"},
      {"prices", ImportKindOfFile::Prices,
       "daily prices from a CSV file (code, 日期, 收盘, 成交量) or, without a file, from the "
       "terminal's day files"},
  };
  for (const auto& entry : kinds) {
    auto options = std::make_shared<ImportCommandOptions>();
    auto* command = AddImportCommand(*import, entry.name, entry.help, *options,
                                     entry.kind != ImportKindOfFile::Prices);
    if (entry.kind == ImportKindOfFile::Years || entry.kind == ImportKindOfFile::Stocks) {
      command
          ->add_option("--data-year", options->dataYear,
                       "the data year to set (default: the newest year that half of the "
                       "file's stocks have, when newer)")
          ->check(CLI::Range(1991, 2100));
    }
    if (entry.kind == ImportKindOfFile::Prices) {
      AddCodesOption(*command, options->codes, "the day files of these codes (default: all)");
      command->add_option("--since", options->since, "the days from this one on, YYYY-MM-DD")
          ->check(DateCheck());
    }
    const ImportKindOfFile kind = entry.kind;
    command->callback([&context, options, kind] { Import(context, kind, nullptr, *options); });
  }
  for (const TableImport& table : ImportableTables()) {
    auto options = std::make_shared<ImportCommandOptions>();
    auto* command = AddImportCommand(*import, std::string(table.name),
                                     "rows of " + std::string(table.table) + " (docs/import.md)",
                                     *options, true);
    command->callback([&context, options, &table] {
      Import(context, ImportKindOfFile::Table, &table, *options);
    });
  }
}

}  // namespace quillon
