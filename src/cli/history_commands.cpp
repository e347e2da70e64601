#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "core/base/format.h"
#include "core/history/export_reader.h"
#include "core/home/quillon_ini.h"

namespace quillon {
namespace {

struct PricesOptions {
  std::string code;
  std::string from = "1900-01-01";
  std::string to = "2999-12-31";
  std::string folder = "studies";
  std::string date;
};

void PrintPrices(const CliContext& context, const PricesOptions& options) {
  const TerminalFolders folders = context.existingHomeFolder().terminal();
  const auto& folder =
      options.folder == "positions" ? folders.positionsExport : folders.studiesExport;
  PriceHistoryCache cache;
  CliPrompter prompter = context.prompter();
  const ExportRange range =
      ExportReader(cache, prompter).ReadExportRange(options.code, folder, options.from, options.to);
  if (!range.found) {
    throw CliFailure("文件未找到: " + ExportFilePath(options.code, folder).string());
  }
  for (const PriceBar& bar : range.bars) {
    context.out << Format("%d\t%.6f\t%.6f\n", bar.date, bar.close, bar.amount);
  }
}

void PrintCloseOn(const CliContext& context, const PricesOptions& options) {
  const TerminalFolders folders = context.existingHomeFolder().terminal();
  PriceHistoryCache cache;
  CliPrompter prompter = context.prompter();
  const double close = ExportReader(cache, prompter)
                           .ExportCloseOnOrAfter(options.code, folders.studiesExport, options.date);
  context.out << Format("%.6f\n", close);
  // The reader gives 0 only after it has said why (no file, no price on or after the date).
  if (close == 0.0) throw CliFailure("");
}

void PrintDayClose(const CliContext& context, const PricesOptions& options) {
  const TerminalFolders folders = context.existingHomeFolder().terminal();
  const auto close = DayFileCloseOn(options.code, folders, std::atoi(options.date.c_str()));
  if (!close) throw CliFailure("file not found: " + DayFilePath(options.code, folders).string());
  context.out << Format("%.2f\n", static_cast<double>(*close));
  if (*close == 0.0f) throw CliFailure("no record on or after " + options.date);
}

}  // namespace

void AddHistoryCommands(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<PricesOptions>();
  const auto addCode = [options](CLI::App* command) {
    command->add_option("code", options->code, "six-digit stock code (999999: the index)")
        ->required();
  };

  auto* prices = app.add_subcommand(
      "prices", "print a terminal export's days: yyyymmdd, close and amount, tab-separated");
  addCode(prices);
  prices->add_option("--from", options->from, "first date, YYYY-MM-DD (inclusive)");
  prices->add_option("--to", options->to,
                     "last date, YYYY-MM-DD (inclusive; -31 closes any month)");
  prices->add_option("--folder", options->folder, "studies (default) or positions")
      ->check(CLI::IsMember({"studies", "positions"}));
  prices->callback([&context, options] { PrintPrices(context, *options); });

  auto* closeOn = app.add_subcommand(
      "close-on", "print the close of the first day on or after a date (studies export)");
  addCode(closeOn);
  closeOn->add_option("date", options->date, "YYYY-MM-DD")->required();
  closeOn->callback([&context, options] { PrintCloseOn(context, *options); });

  auto* dayClose = app.add_subcommand(
      "day-close", "print the close of the first day-file record on or after a date");
  addCode(dayClose);
  dayClose->add_option("date", options->date, "YYYYMMDD")->required();
  dayClose->callback([&context, options] { PrintDayClose(context, *options); });
}

}  // namespace quillon
