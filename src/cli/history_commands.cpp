#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/history/export_file.h"
#include "core/history/export_reader.h"
#include "core/history/price_store.h"
#include "core/history/terminal_paths.h"
#include "core/home/quillon_ini.h"

namespace quillon {
namespace {

struct PricesOptions {
  std::string code;
  std::string from = "1900-01-01";
  std::string to = "2999-12-31";
  std::string source;
  bool list = false;
  std::string date;
};

constexpr PriceSource kSources[] = {PriceSource::StudiesExport, PriceSource::PositionsExport,
                                    PriceSource::Stockdata, PriceSource::DayFile};

// A stored value as short as it reads back exactly; empty where the source has none.
std::string ValueText(double value) {
  if (std::isnan(value)) return "";
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return {text, static_cast<std::size_t>(written.ptr - text)};
}

void PrintSeries(const CliContext& context, const PriceSeries& series,
                 const PricesOptions& options) {
  const std::int32_t from = ExportDateNumber(options.from);
  const std::int32_t to = ExportDateNumber(options.to);
  context.out << "日期\t开盘\t最高\t最低\t收盘\t成交量\t成交额\n";
  std::string line;
  for (std::size_t i = 0; i < series.size(); ++i) {
    if (series.date[i] < from || series.date[i] > to) continue;
    line = std::to_string(series.date[i]);
    for (int f = 0; f < kPriceFields; ++f) {
      const auto field = static_cast<PriceField>(f);
      line += '\t';
      if (series.has(field)) line += ValueText(series.value(field, i));
    }
    context.out << line << '\n';
  }
}

PriceSource SourceNamed(const std::string& name) {
  for (const PriceSource source : kSources) {
    if (PriceSourceName(source) == name) return source;
  }
  return PriceSource::StudiesExport;  // the option's check lets no other name through
}

void ListStore(const CliContext& context, PriceStore& store, const StockNames& names) {
  context.out << "代码\t名称\t来源\t首日\t末日\t天数\n";
  for (const StoredCode& code : store.list()) {
    const auto name = names.find(code.code);
    context.out << code.code << '\t' << (name == names.end() ? "" : name->second) << '\t'
                << PriceSourceName(*code.winner) << '\t' << code.series.date.front() << '\t'
                << code.series.date.back() << '\t' << code.series.size() << '\n';
  }
}

void PrintPrices(const CliContext& context, const PricesOptions& options) {
  StudySession session(context);
  if (options.list) {
    ListStore(context, session.store(), session.names());
    return;
  }
  if (options.code.empty()) throw CliFailure("a code, or --list");
  if (!options.source.empty()) {
    const PriceSource source = SourceNamed(options.source);
    AppDatabase* database = source == PriceSource::Stockdata ? &session.database() : nullptr;
    const auto days = session.store().readSource(options.code, source, database);
    if (!days) throw CliFailure(options.code + " 在 " + options.source + " 里没有价格");
    PrintSeries(context, SeriesOf(*days, source), options);
    return;
  }
  const auto prices = session.store().prices(options.code);
  if (!prices) {
    throw CliFailure("文件未找到: " +
                     ExportFilePath(options.code, session.folders().studiesExport).string());
  }
  context.err << options.code << ": " << PriceSourceName(prices->series.source) << '\n';
  PrintSeries(context, prices->series, options);
}

// The close of the first price line of the studies export on or after the date, read from the
// terminal's file itself.
void PrintCloseOn(const CliContext& context, const PricesOptions& options) {
  const TerminalFolders folders = context.existingHomeFolder().terminal();
  CliPrompter prompter = context.prompter();
  const auto path = ExportFilePath(options.code, folders.studiesExport);
  const auto text = ReadWholeFile(path);
  if (!text) {
    prompter.error("file not found: " + options.code + " " + path.string());
    context.out << Format("%.6f\n", 0.0);
    throw CliFailure("");
  }
  const std::int32_t target = ExportDateNumber(options.date);
  double close = 0;
  for (const PriceBar& bar : ParseExportText(*text)) {
    if (bar.date >= target) {
      close = bar.close;
      break;
    }
  }
  if (close < kLowestPrice) {
    prompter.error(options.code + " price error " + std::to_string(target));
    context.out << Format("%.6f\n", 0.0);
    throw CliFailure("");
  }
  context.out << Format("%.6f\n", close);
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
      "prices",
      "print a code's daily prices from the price store, a header line then yyyymmdd, open, "
      "high, low, close, volume (手) and amount, tab-separated; the source on standard error");
  prices->add_option("code", options->code, "six-digit stock code (999999: the index)");
  prices->add_option("--from", options->from, "first date, YYYY-MM-DD (inclusive)");
  prices->add_option("--to", options->to,
                     "last date, YYYY-MM-DD (inclusive; -31 closes any month)");
  prices
      ->add_option("--source", options->source,
                   "one source as it is: export, positions, stockdata or day")
      ->check(CLI::IsMember({"export", "positions", "stockdata", "day"}));
  prices->add_flag("--list", options->list,
                   "every code of the store: name, source, first and last day, number of days");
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
