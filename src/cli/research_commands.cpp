/*
 * Registers the macd-chart, macd-report, histogram-backtest, breakout and yearly-returns commands.
 * Each callback opens a StudySession, whose price store, stock names, prompter and settings data
 * year feed the study objects. Tables go to standard output as TSV. The report commands write
 * files and print their paths. Breakout writes its outputs, asks the prompter to open each one,
 * and prints the summary. All the commands share one ResearchOptions object.
 */
#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/calendar.h"
#include "core/base/format.h"
#include "core/lists/list_columns.h"
#include "core/lists/table_text.h"
#include "core/studies/breakout_study.h"
#include "core/studies/growth_builder.h"
#include "core/studies/macd_studies.h"
#include "core/studies/yearly_returns.h"

namespace quillon {
namespace {

struct ResearchOptions {
  std::string code;
  std::vector<std::string> codes;
  std::string today;
};

// The codes given, else every stock of the cache in code order.
std::vector<std::string> CodesOrAll(StudySession& session, const std::vector<std::string>& codes) {
  // Codes that were given come back unchanged, in their order and with any repeats, and are not
  // checked against the cache.
  if (!codes.empty()) return codes;
  std::vector<std::string> all;
  for (const auto& [code, name] : session.names()) all.push_back(code);
  return all;
}

std::string WithLineFeeds(std::string text) {
  // Only the '\r' of each "\r\n" is erased. The search resumes at the same position, which now
  // holds the '\n'. So "a\r\nb\r\n" becomes "a\nb\n", and a lone '\r' stays.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

void MacdChart(const CliContext& context, const std::string& code) {
  StudySession session(context);
  // Without stored prices for the code, the failure names the export file path the studies folder
  // would hold for it.
  if (!session.store().prices(code)) {
    throw CliFailure("文件未找到: " +
                     ExportFilePath(code, session.folders().studiesExport).string());
  }
  ExportReader reader(session.store(), session.prompter());
  Table out = {Row{"年份", "持有收益", "策略收益"}};
  for (const StrategyChartRow& row :
       StrategyChartRows(code, reader, DataYears(session.state().settings.dataYear))) {
    // Both returns are printed with six decimals, for example 0.125 as 0.125000.
    out.push_back({row.label, Format("%.6f", row.holdReturn), Format("%.6f", row.strategyReturn)});
  }
  WriteTable(context.out, out, TableFormat::Tsv);
}

void Report(const CliContext& context, MacdReport kind, const std::string& code) {
  StudySession session(context);
  ExportReader reader(session.store(), session.prompter());
  // The kind chooses which report is written. An empty path means nothing was written, which fails
  // with empty text.
  const auto path = WriteMacdReport(kind, code, reader, session.home(), session.prompter(),
                                    DataYears(session.state().settings.dataYear));
  if (!path) throw CliFailure("");
  context.out << path->string() << '\n';
}

void Breakout(const CliContext& context, const ResearchOptions& options) {
  StudySession session(context);
  BreakoutStudy study(session.store(), session.home(), session.prompter());
  // Without --today, the study keeps its own notion of today.
  if (!options.today.empty()) study.setToday(ParseDay(options.today, "--today"));
  CliProgress progress(context);
  const BreakoutOutcome outcome = study.run(CodesOrAll(session, options.codes), progress);
  if (!outcome.written) throw CliFailure("");
  // Each of the three outputs is passed to the prompter to open.
  for (const auto& path : {outcome.log, outcome.targets, outcome.cumulative}) {
    session.prompter().open(path.string());
  }
  // The note, when there is one, goes to standard error behind a "target.txt:" prefix.
  if (!outcome.note.empty()) context.err << "target.txt:" << outcome.note << '\n';
  context.out << WithLineFeeds(outcome.summary);
}

void YearlyReturnsTable(const CliContext& context, const ResearchOptions& options) {
  StudySession session(context);
  // The index always leads. A code missing from the names still gets a row, with an empty name.
  std::vector<StockRef> stocks = {kIndexStock};
  for (const std::string& code : CodesOrAll(session, options.codes)) {
    if (code == kIndexCode) continue;  // it leads the list already
    const auto name = session.names().find(code);
    stocks.push_back({code, name == session.names().end() ? std::string() : name->second});
  }
  CliProgress progress(context);
  const DataYears years(session.state().settings.dataYear);
  // The columns are derived from the same data years the returns are computed over.
  WriteList(context.out, YearlyReturnsColumnSpec(years),
            YearlyReturns(stocks, session.store(), session.prompter(), progress, years));
}

}  // namespace

void AddResearchCommands(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<ResearchOptions>();
  // The three code commands share this positional "code", all written into options->code.
  const auto addCode = [options](CLI::App* command) {
    command->add_option("code", options->code, "six-digit code")->required()->check(CodeCheck());
  };
  auto* chart = app.add_subcommand(
      "macd-chart",
      "the histogram strategy against holding, a row per year of the eight to the data year (TSV)");
  addCode(chart);
  chart->callback([&context, options] { MacdChart(context, options->code); });
  auto* report = app.add_subcommand(
      "macd-report",
      "write <home>/<code>.txt with the indicator values of the data year; prints its path");
  addCode(report);
  report->callback([&context, options] { Report(context, MacdReport::Indicator, options->code); });
  auto* backtest = app.add_subcommand(
      "histogram-backtest",
      "write <home>/<code>-backtest.txt with the histogram sign backtest of the year up to 25 "
      "October of the data year");
  addCode(backtest);
  backtest->callback(
      [&context, options] { Report(context, MacdReport::HistogramBacktest, options->code); });

  auto* breakout = app.add_subcommand(
      "breakout",
      "the breakout success rates over the stored daily prices; writes log3/, prints the summary");
  AddCodesOption(*breakout, options->codes, "codes (default: every stock of the cache)");
  breakout->add_option("--today", options->today, "the day the recent window ends, YYYY-MM-DD")
      ->check(DateCheck());
  breakout->callback([&context, options] { Breakout(context, *options); });

  auto* yearly = app.add_subcommand(
      "yearly-returns",
      "each year's price change over the ten years to the data year, the index first, the "
      "average last");
  AddCodesOption(*yearly, options->codes, "codes (default: every stock of the cache)");
  yearly->callback([&context, options] { YearlyReturnsTable(context, *options); });
}

}  // namespace quillon
