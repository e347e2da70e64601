#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/app/cache_rebuild.h"
#include "core/db/app_database.h"
#include "core/db/database_error.h"
#include "core/db/database_opener.h"
#include "core/db/schema.h"
#include "core/home/app_settings.h"
#include "core/home/quillon_ini.h"
#include "core/login/login_session.h"
#include "core/state/app_state.h"
#include "demo/demo_home.h"

namespace quillon {
namespace {

struct ServerOptions {
  std::string server;  // the database server's address, for ODBC
};

void Refresh(const CliContext& context, const HomeFolder& home, const ServerOptions& options) {
  AppState state(home);
  ReadStartupSettings(state);
  AppDatabase database;
  OpenCommandDatabase(home, options.server, database);
  CliPrompter prompter = context.prompter();
  const RefreshResult result = RefreshFromServer(database, state, prompter);
  if (!result.complete()) {
    const std::string failed = result.stockRefreshed && result.marketRefreshed
                                   ? "both caches were replaced but config.ini could not be written"
                               : result.stockRefreshed  ? "the market figures were not refreshed"
                               : result.marketRefreshed ? "the stock table was not refreshed"
                                                        : "nothing was refreshed";
    throw CliFailure("refresh failed: " + failed +
                     "; the data stamp is unchanged, so the next start tries again");
  }
  context.err << "refreshed " << state.tables.stockTable.size() << " stocks; the price store holds "
              << result.priceCodes << " codes\n";
  if (!result.pricesProblem.empty()) context.err << result.pricesProblem << '\n';
  if (result.noIndexFigures) {
    context.err << "没有指数数据: the market table is empty; the market figures hold the rows "
                   "全部股票(计算) computed from the stocks\n";
  }
  context.out << result.stamp << '\n';
}

struct InitOptions {
  int dataYear = 0;  // 0: the one the database names, else the default
};

// The tables are made for the data year given, else the database's, else the home's. A new
// database records the year given; one that names a year keeps it (the import moves it).
void InitServer(const CliContext& context, const ServerOptions& options, const InitOptions& init) {
  // A new home starts here: its folder is made.
  std::error_code made;
  std::filesystem::create_directories(context.home(), made);
  if (made)
    throw CliFailure("cannot make the home folder " + context.home().string() + ": " +
                     made.message());
  const HomeFolder home = context.existingHomeFolder();
  AppDatabase database;
  OpenCommandDatabase(home, options.server, database, MissingDatabase::Create);
  const std::optional<int> named = DatabaseDataYear(database);
  const DataYears years(init.dataYear > 0 ? init.dataYear
                        : named           ? *named
                                          : ReadAppSettings(home.path()).dataYear);
  try {
    AppDatabase::Transaction transaction(database);
    CreateSchema(database, years);
    EnsureParameterRow(database);  // for the first login
    if (init.dataYear > 0 && !named) SetDatabaseDataYear(database, years.data());
    transaction.commit();
  } catch (const DatabaseError& error) {
    throw CliFailure(std::string("cannot create the schema: ") + error.what());
  }
  context.err << "schema created\n";
  if (init.dataYear <= 0) return;
  context.err << "the market columns and yearly tables of " << years.firstYearTable() << " to "
              << years.lastYearTable() << " are there\n";
  if (named && *named != years.data()) {
    context.err << "the database's data year stays " << *named
                << " (inuse.curyear); figures of a newer year move it\n";
  }
}

struct DemoCommandOptions {
  DemoOptions demo;
  bool force = false;
};

void MakeDemo(const CliContext& context, const DemoCommandOptions& options) {
  const auto home = context.home();
  std::error_code error;
  if (std::filesystem::exists(home, error) && !std::filesystem::is_empty(home, error) &&
      !options.force) {
    throw CliFailure("the folder " + home.string() +
                     " is not empty; a demo home needs an empty folder (or --force to replace "
                     "its demo data)");
  }
  const DemoSummary summary = CreateDemoHome(home, options.demo);
  context.err << "demo home " << home.string() << ": " << summary.stocks << " stocks, "
              << summary.industries << " industries, " << summary.databaseRows << " database rows, "
              << summary.histories << " price histories (synthetic demo data)\n";
  Refresh(context, context.existingHomeFolder(), {});
}

}  // namespace

void AddDatabaseCommands(CLI::App& app, CliContext& context) {
  auto server = std::make_shared<ServerOptions>();
  const auto addServer = [server](CLI::App* command) {
    command->add_option("--server", server->server,
                        "database server address for ODBC (default: the first line of ip.txt)");
  };

  auto initOptions = std::make_shared<InitOptions>();
  auto* init = app.add_subcommand(
      "init-server",
      "create the schema on the configured database, or add what a new data year needs (its "
      "rows stay)");
  addServer(init);
  init->add_option("--data-year", initOptions->dataYear,
                   "the newest year of the data; the market tables get its columns and the "
                   "yearly tables nine years before it to it (default: the database's, else "
                   "2012)")
      ->check(CLI::Range(1991, 2100));
  init->callback([&context, server, initOptions] { InitServer(context, *server, *initOptions); });

  auto* refresh = app.add_subcommand(
      "refresh", "rebuild the stock and market caches from the database; prints the data stamp");
  addServer(refresh);
  refresh->callback(
      [&context, server] { Refresh(context, context.existingHomeFolder(), *server); });

  auto demo = std::make_shared<DemoCommandOptions>();
  auto* demoCommand = app.add_subcommand(
      "demo", "create a home with synthetic demo data on SQLite, then refresh its caches");
  demoCommand->add_option("--stocks", demo->demo.stocks, "number of stocks")
      ->check(CLI::Range(1, 20000));
  demoCommand->add_option("--seed", demo->demo.seed, "random seed; the same seed, the same data");
  demoCommand
      ->add_option("--price-stocks", demo->demo.priceStocks,
                   "stocks with terminal exports and day files")
      ->check(CLI::Range(0, 20000));
  demoCommand
      ->add_option("--stockdata-stocks", demo->demo.stockdataStocks,
                   "stocks whose daily prices go into the stockdata table (besides the index "
                   "and the stocks with terminal files, whose prices are there too)")
      ->check(CLI::Range(0, 20000));
  demoCommand
      ->add_option("--data-year", demo->demo.dataYear,
                   "the newest year of the figures (default 2012); the histories run from nine "
                   "years before it to the June after it")
      ->check(CLI::Range(2012, 2100));
  demoCommand->add_option("--import-files", demo->demo.importFiles,
                          "also keep the files the demo imports in this folder: stocks.csv, "
                          "years.csv, market.csv, holdings.csv, holders.csv, sectors.csv, "
                          "turnover.csv, fqprice.csv, industries.csv, fhs.csv and prices.csv");
  demoCommand->add_flag("--force", demo->force, "write into a folder that is not empty");
  demoCommand->callback([&context, demo] { MakeDemo(context, *demo); });
}

}  // namespace quillon
