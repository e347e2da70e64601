#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/format.h"
#include "core/data/cache_files.h"
#include "core/data/stock_fields.h"
#include "core/fundamentals/fhs_select.h"
#include "core/fundamentals/finance_stat.h"
#include "core/fundamentals/fund_holdings.h"
#include "core/fundamentals/sector_ranking.h"
#include "core/fundamentals/turnover.h"
#include "core/lists/cell_compare.h"
#include "core/lists/table_text.h"
#include "core/screening/field_export.h"

namespace quillon {
namespace {

struct ViewOptions {
  std::string target;  // a code, or "select"
  bool downside = false;
  int growth = -1;
  FhsChoice fhs;
  std::vector<std::string> codes;
  std::string group = "block";
  int ranking = 0;
  bool sortIndustry = false;
};

std::string Figure(float value) { return Format("%0.2f", static_cast<double>(value)); }

void FinanceStatistics(const CliContext& context, const ViewOptions& options) {
  LoadedState loaded(context);
  CliPrompter prompter = context.prompter();
  const Table& stocks = loaded.state.tables.stockTable;
  const bool downside = options.downside;
  if (options.target == "select") {
    Table out = {Row{"代码", "证券名称"}};
    FinanceStatPanel panel(loaded.state.tables, loaded.state.settings.dataYear, prompter);
    panel.setDownside(downside);
    for (const Row* stock : panel.select()) out.push_back({(*stock)[0], (*stock)[1]});
    WriteTable(context.out, out, TableFormat::Tsv);
    return;
  }
  const Row* stock = FindStock(stocks, options.target);
  if (stock == nullptr) throw CliFailure("no stock with the code " + options.target);
  Table out = {Row{"指标", "年", "数值", "算术平均", "低限值", "均方差"}};
  for (const FinanceSeries series : kFinanceSeries) {
    const WindowStats stats = SeriesStats(*stock, series, downside, prompter);
    for (std::size_t k = 0; k < kWindowSize; ++k) {
      out.push_back({SeriesTitle(series),
                     std::to_string(loaded.state.settings.dataYear - static_cast<int>(k)),
                     Figure(stats.values[k]), Figure(stats.mean),
                     HasLowerBound(series) ? Figure(stats.lowerBound) : std::string(),
                     Figure(stats.dispersion)});
    }
  }
  WriteTable(context.out, out, TableFormat::Tsv);
}

void Holdings(const CliContext& context, const ViewOptions& options) {
  StudySession session(context);
  const DataYears years(session.state().settings.dataYear);
  FundHoldings holdings(session.database(), session.prompter(), years);
  if (!holdings.open()) throw CliFailure("");
  if (options.growth >= 0) holdings.chooseGrowth(options.growth);
  WriteList(context.out, HoldingColumnSpec(years), holdings.list().rows());
}

void Fhs(const CliContext& context, const ViewOptions& options) {
  LoadedState loaded(context);
  std::vector<std::string> listed = options.codes;
  if (listed.empty()) {
    for (const Row& stock : loaded.state.tables.stockTable) listed.emplace_back(stock[0]);
  }
  const auto file = DataFilePath(loaded.state.home.path(), kFhsFile);
  const FhsRun run = RunFhsSelection(file, options.fhs, listed);
  if (!run.read) {
    throw CliFailure(run.error.empty() ? "cannot open " + file.string() : run.error);
  }
  Table out = {Row{"代码"}};
  for (const std::string& code : run.codes) out.push_back({code});
  WriteTable(context.out, out, TableFormat::Tsv);
  context.err << run.codes.size() << '\n';
}

void WriteRanking(const CliContext& context, const RankingChart& chart, const char* labelTitle) {
  Table out = {Row{labelTitle, "金额", "比例"}};
  for (std::size_t i = 0; i < chart.labels.size(); ++i) {
    out.push_back(
        {chart.labels[i], Format("%0.1f", chart.money[i]), Format("%0.1f", chart.scale[i])});
  }
  WriteTable(context.out, out, TableFormat::Tsv);
  context.err << chart.title() << '\n';
}

void Turnover(const CliContext& context, const std::string& code) {
  StudySession session(context);
  const TurnoverSeries series = ReadTurnover(session.database(), code);
  if (std::all_of(series.begin(), series.end(), [](const auto& rates) { return rates.empty(); })) {
    throw CliFailure("no turnover rates for " + code);
  }
  Row titles{"window"};
  for (std::size_t point = 1; point <= kTurnoverPoints; ++point)
    titles.push_back(Format("%d", static_cast<int>(point)));
  Table out = {std::move(titles)};
  for (std::size_t i = 0; i < series.size(); ++i) {
    Row row{std::string(kTurnoverWindows[i]) + "日"};
    for (const float value : LastTwenty(series[i])) row.push_back(Figure(value));
    out.push_back(std::move(row));
  }
  WriteTable(context.out, out, TableFormat::Tsv);
}

void ExportFieldsCommand(const CliContext& context, bool sortIndustry) {
  LoadedState loaded(context);
  Table rows = loaded.state.tables.stockTable;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a[0] < b[0]; });
  // As a click on the list's 行业 title sorts it.
  if (sortIndustry) SortRowsByColumn(rows, 3, true);
  const FieldExportResult result =
      ExportFields(rows, loaded.state.tables.stockTable, loaded.state.settings.dataYear,
                   loaded.state.home.exportFolder());
  for (const auto& path : result.written) context.out << path.string() << '\n';
  for (const std::string& failure : result.failures) context.err << failure << '\n';
  if (!result.failures.empty()) throw CliFailure("some reports were not written");
}

}  // namespace

void AddFundamentalViewsCommands(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<ViewOptions>();
  auto* finstat = app.add_subcommand(
      "finstat",
      "a stock's six-year windows of ROE, 毛利率, PE and PB with their statistics, or with "
      "\"select\" the stocks that pass the variance selection (TSV)");
  finstat->add_option("target", options->target, "a code, or select")
      ->required()
      ->check(CLI::Validator(
          [](const std::string& text) {
            return text == "select" || IsCode(text) ? std::string()
                                                    : "neither a code nor select: " + text;
          },
          "CODE|select"));
  finstat->add_flag("--downside", options->downside,
                    "years above the mean do not deviate (ROE and 毛利率)");
  finstat->callback([&context, options] { FinanceStatistics(context, *options); });

  auto* holdings = app.add_subcommand(
      "holdings",
      "the institutional holdings per stock at the quarter ends two years before the data year "
      "(TSV)");
  holdings
      ->add_option("--growth", options->growth,
                   "keep the stocks whose fourth quarter grew more than 0 10 20 30 50 100 % "
                   "(0 to 5; default: all)")
      ->check(CLI::Range(0, 5));
  holdings->callback([&context, options] { Holdings(context, *options); });

  auto* fhs = app.add_subcommand(
      "fhs", "the stocks whose holding rose while their price did not (the count on stderr)");
  fhs->add_option("--fhs", options->fhs.fhsRise, "the holding rose by at least A %")
      ->check(CLI::Range(0, 100));
  fhs->add_option("--price", options->fhs.priceRise, "the price rose by at most B %")
      ->check(CLI::Range(0, 100));
  fhs->add_flag("--history", options->fhs.history, "the second figure of each triple (历史)");
  fhs->add_flag("--now", options->fhs.now, "the third figure (现在), unless --history");
  AddCodesOption(*fhs, options->codes, "the stock list (default: every cached stock)");
  fhs->callback([&context, options] { Fhs(context, *options); });

  auto* sectors = app.add_subcommand(
      "sectors", "the ten sectors first by money flow or holding ratio (the title on stderr)");
  sectors->add_option("--group", options->group, "block or industry")
      ->check(CLI::IsMember({"block", "industry"}));
  sectors
      ->add_option("--ranking", options->ranking,
                   "0 inflow, 1 outflow, 2 ratio highest, 3 ratio lowest")
      ->check(CLI::Range(0, 3));
  sectors->callback([&context, options] {
    StudySession session(context);
    WriteRanking(context,
                 RankSectors(session.database(),
                             options->group == "block" ? SectorGroup::Block : SectorGroup::Industry,
                             options->ranking),
                 "名称");
  });
  app.add_subcommand(
         "top-holdings",
         "the 100 largest institutional holdings of the first quarter end of the year before "
         "the data year (the title on stderr)")
      ->callback([&context] {
        StudySession session(context);
        WriteRanking(context,
                     TopHoldings(session.database(), DataYears(session.state().settings.dataYear)),
                     "代码");
      });

  auto* turnover = app.add_subcommand(
      "turnover", "a stock's average turnover rates: per window its last 20 values (TSV)");
  turnover->add_option("code", options->target, "the code")->required()->check(CodeCheck());
  turnover->callback([&context, options] { Turnover(context, options->target); });

  auto* exportFields =
      app.add_subcommand("export-fields",
                         "write the yearly fields of every cached stock as per-industry reports "
                         "in <home>/export and print their paths");
  exportFields->add_flag("--sort-industry", options->sortIndustry,
                         "sort the stocks by industry first (one file per industry)");
  exportFields->callback(
      [&context, options] { ExportFieldsCommand(context, options->sortIndustry); });
}

}  // namespace quillon
