#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/format.h"
#include "core/db/database_error.h"
#include "core/import/data_check.h"
#include "core/import/import_file.h"
#include "core/import/price_import.h"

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
  bool replaceRange = false;
};

// The report on standard error; a file of which nothing was written is the command's failure.
void Tell(const CliContext& context, const ImportReport& report, const std::string& what) {
  context.err << ImportReportText(report, what);
  if (!report.written) throw CliFailure("");
}

// One import: a CSV file of a kind, or the terminal's day files.
void Import(const CliContext& context, const ImportFileKind& kind,
            const ImportCommandOptions& given) {
  ImportOptions options;
  if (!ParseTextEncoding(given.encoding, options.encoding)) {
    throw CLI::ValidationError("--encoding", "utf-8 or gbk");
  }
  if (!given.file.empty() && (!given.codes.empty() || !given.since.empty())) {
    throw CLI::ValidationError("--codes/--since",
                               "they choose day files; a CSV file is taken whole");
  }
  // Checked here rather than by the option: an unknown option before the file would otherwise
  // leave its value to be named as the missing file.
  std::error_code missing;
  if (!given.file.empty() && !std::filesystem::exists(given.file, missing)) {
    throw CLI::ValidationError("file", "File does not exist: " + given.file);
  }
  options.skipBad = given.skipBad;
  options.dataYear = given.dataYear;
  options.priceReplace = given.replaceRange ? PriceReplace::WholeRange : PriceReplace::GivenDays;
  const HomeFolder home = context.existingHomeFolder();
  // The files of the data folder need no database; the industry years follow its data year
  // when there is one.
  AppDatabase database;
  AppDatabase* used = nullptr;
  if (kind.writesDatabase) {
    OpenCommandDatabase(home, given.server, database, MissingDatabase::Create);
    used = &database;
  } else if (kind.id == ImportFileId::Industries) {
    try {
      OpenCommandDatabase(home, given.server, database);
      used = &database;
    } catch (const std::exception&) {
      // No database: the home's data year.
    }
  }
  CliProgress progress(context);
  if (given.file.empty()) {
    Tell(context,
         ImportDayFiles(database, home.terminal(), {given.codes, given.since, options.priceReplace},
                        progress),
         "日线文件");
    return;
  }
  Tell(context, ImportFile(kind, given.file, options, home, used, progress), given.file);
}

// The options every import command has: the file, its encoding, the bad rows, the server.
CLI::App* AddImportCommand(CLI::App& import, const std::string& name, const std::string& help,
                           ImportCommandOptions& options, bool fileRequired) {
  auto* command = import.add_subcommand(name, help);
  auto* file = command->add_option("file", options.file, "the CSV file");
  if (fileRequired) file->required();
  command->add_option("--encoding", options.encoding, "utf-8 or gbk (default: found out)")
      ->check(CLI::IsMember({"utf-8", "utf8", "UTF-8", "gbk", "GBK", "gb2312", "cp936"}));
  command->add_flag("--skip-bad", options.skipBad,
                    "write the good rows of a file with bad ones (default: refuse the file)");
  command->add_option("--server", options.server, "database server address for ODBC");
  return command;
}

// The data check: the findings as TSV, a count per check on standard error. Data that cannot
// be read (a stock cache short of its count, no price source at all, a database that fails) is
// the command's failure.
void CheckDataCommand(const CliContext& context, const std::string& server, bool withDatabase) {
  LoadedState loaded(context);
  const AppState& state = loaded.state;
  const std::size_t stocks = state.tables.stockTable.size();
  if (state.settings.stockCount > 0 &&
      stocks < static_cast<std::size_t>(state.settings.stockCount)) {
    throw CliFailure(
        Format("data/stock.dat holds %zu of the %d stocks config.ini counts: run "
               "quillon-cli refresh first",
               stocks, state.settings.stockCount));
  }
  CliProgress progress(context);
  AppDatabase database;
  if (withDatabase) OpenCommandDatabase(state.home, server, database);
  PriceStore store(state.home.dataFile(kPriceStoreFileName), state.home.terminal());
  const PriceStore::UpdateOutcome updated =
      store.update(withDatabase ? &database : nullptr, progress);
  if (!updated.database.empty()) throw CliFailure("cannot read stockdata: " + updated.database);
  // A store that could not be brought up to date would be checked as it was.
  if (!updated.written.empty())
    throw CliFailure("cannot write the price store: " + updated.written);
  DataCheckRun run;
  try {
    run = CheckStoredData(state.tables.stockTable, DataYears(state.settings.dataYear), store,
                          withDatabase ? &database : nullptr, progress);
  } catch (const DatabaseError& error) {
    throw CliFailure(std::string("cannot read stockdata: ") + error.what());
  }
  if (run.stocks.empty()) {
    throw CliFailure(
        "nothing to check: the stock cache and the price store are empty (import, "
        "then quillon-cli refresh)");
  }
  context.out << DataFindingsText(run.findings);
  context.err << DataCheckSummary(run.stocks.size(), run.findings) << '\n';
}

}  // namespace

void AddCheckDataCommand(CLI::App& app, CliContext& context) {
  struct Options {
    std::string server;
    bool noDatabase = false;
  };
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand(
      "check-data",
      "check the stock cache and the price histories (the terminal's exports and stockdata): "
      "stocks without prices, histories ending early, gaps, moves beyond the price limit, yearly "
      "values out of range, missing years (TSV)");
  command->add_option("--server", options->server, "database server address for ODBC");
  command->add_flag("--no-database", options->noDatabase,
                    "leave out stockdata (the terminal's exports only)");
  command->callback(
      [&context, options] { CheckDataCommand(context, options->server, !options->noDatabase); });
}

void AddImportCommands(CLI::App& app, CliContext& context) {
  auto* import = app.add_subcommand(
      "import",
      "fill the database and the data files from CSV files or the terminal's day files "
      "(docs/import.md, installed as /usr/share/doc/quillon/import.md)");
  import->require_subcommand(1);
  for (const ImportFileKind& kind : ImportFileKinds()) {
    const bool dayFiles = kind.id == ImportFileId::Prices;
    auto options = std::make_shared<ImportCommandOptions>();
    auto* command = AddImportCommand(*import, std::string(kind.name), std::string(kind.help),
                                     *options, !dayFiles);
    if (kind.movesDataYear) {
      command
          ->add_option("--data-year", options->dataYear,
                       "the data year to set (default: the newest year that half of the "
                       "file's stocks have, when newer)")
          ->check(CLI::Range(1991, 2100));
    }
    if (dayFiles) {
      AddCodesOption(*command, options->codes, "the day files of these codes (default: all)");
      command->add_option("--since", options->since, "the days from this one on, YYYY-MM-DD")
          ->check(DateCheck());
      command->add_flag("--replace-range", options->replaceRange,
                        "delete each code's stored days from its first to its last imported day "
                        "that the import does not give (a re-import of an adjusted series); the "
                        "report counts them");
    }
    command->callback([&context, options, &kind] { Import(context, kind, *options); });
  }
}

}  // namespace quillon
