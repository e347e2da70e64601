#include <CLI/CLI.hpp>
#include <map>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "core/app/startup_load.h"
#include "core/data/cache_files.h"
#include "core/data/industry_years.h"
#include "core/fundamentals/market_selection.h"
#include "core/lists/table_text.h"
#include "core/state/app_state.h"

namespace quillon {
namespace {

void PrintSettings(const CliContext& context) {
  const AppSettings settings = ReadAppSettings(context.existingHome());
  context.out << "stockCount=" << settings.stockCount << '\n'
              << "tradeCount=" << settings.tradeCount << '\n'
              << "ownStockCount=" << settings.ownStockCount << '\n'
              << "marketRowCount=" << settings.marketRowCount << '\n'
              << "dataDate=" << settings.dataDate << '\n'
              << "dataYear=" << settings.dataYear << '\n';
}

enum class TableName { Stock, Industry, Market, Own };

void PrintTable(const CliContext& context, TableName name, TableFormat format) {
  AppState state(context.existingHomeFolder());
  const CacheLoadReport report = LoadStartupState(state);
  for (const std::string& problem : report.problems) context.err << "warning: " << problem << '\n';
  const DataTables& tables = state.tables;
  switch (name) {
    case TableName::Stock:
      WriteTable(context.out, tables.stockTable, format);
      break;
    case TableName::Industry: {
      // Each figure under its own year, as the industry list shows it.
      Table rows = tables.industryTable;
      AlignIndustryYears(rows, tables.industryYear, state.settings.dataYear);
      WriteTable(context.out, rows, format);
      break;
    }
    case TableName::Market:
      WriteTable(context.out, tables.marketFigures, format);
      if (!tables.marketFigures.empty() && !HasIndexFigures(tables.marketFigures)) {
        context.err
            << "没有指数数据: the database's market table is empty; the rows 全部股票(计算) "
               "are computed from the stocks\n";
      }
      break;
    case TableName::Own:
      WriteTable(context.out, tables.ownStockList, format);
      break;
  }
}

}  // namespace

void AddDataCommands(CLI::App& app, CliContext& context) {
  app.add_subcommand("settings", "print the settings record of config.ini, one name=value a line")
      ->callback([&context] { PrintSettings(context); });

  struct TableOptions {
    TableName name = TableName::Stock;
    TableFormat format = TableFormat::Tsv;
  };
  auto options = std::make_shared<TableOptions>();
  auto* table = app.add_subcommand("table", "print a table loaded from the cache files");
  const std::map<std::string, TableName> names = {{"stock", TableName::Stock},
                                                  {"industry", TableName::Industry},
                                                  {"market", TableName::Market},
                                                  {"own", TableName::Own}};
  const std::map<std::string, TableFormat> formats = {{"tsv", TableFormat::Tsv},
                                                      {"csv", TableFormat::Csv}};
  table->add_option("name", options->name, "stock, industry, market or own")
      ->required()
      ->transform(CLI::CheckedTransformer(names, CLI::ignore_case));
  table->add_option("--format", options->format, "tsv (default) or csv")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));
  table->callback([&context, options] { PrintTable(context, options->name, options->format); });
}

}  // namespace quillon
