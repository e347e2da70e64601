#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/numbers.h"
#include "core/data/cache_files.h"
#include "core/fundamentals/market_panel.h"
#include "core/fundamentals/stock_detail_view.h"
#include "core/lists/table_text.h"
#include "core/positions/diary.h"
#include "core/state/app_state.h"

namespace quillon {
namespace {

struct Options {
  std::string code;
  std::string indicator = "all";
  std::string index = "all";
  std::string day;
};

void Detail(const CliContext& context, const Options& options) {
  LoadedState loaded(context);
  CliPrompter prompter = context.prompter();
  StockDetailView view(loaded.state.tables.stockTable, prompter, loaded.state.settings.dataYear);
  if (!view.show(options.code)) throw CliFailure("no stock with the code " + options.code);
  Row titles;
  for (const ColumnSpecEntry& column : view.list().columns()) titles.push_back(column.title);
  Table out = {titles};
  out.insert(out.end(), view.list().rows().begin(), view.list().rows().end());
  WriteTable(context.out, out, TableFormat::Tsv);
}

// The value of the choice a command-line name stands for.
int ChoiceValue(const std::vector<MarketPanel::Choice>& choices, const std::string& name) {
  for (const MarketPanel::Choice& choice : choices) {
    if (name == choice.name) return choice.value;
  }
  return 0;
}

std::vector<std::string> ChoiceNames(const std::vector<MarketPanel::Choice>& choices) {
  std::vector<std::string> names;
  names.reserve(choices.size());
  for (const MarketPanel::Choice& choice : choices) names.emplace_back(choice.name);
  return names;
}

void Market(const CliContext& context, const Options& options) {
  LoadedState loaded(context);
  CliPrompter prompter = context.prompter();
  AppState& state = loaded.state;
  MarketPanel panel(state.tables, state.locks, prompter, state.settings.dataYear);
  panel.choose(ChoiceValue(MarketPanel::Indicators(), options.indicator),
               ChoiceValue(MarketPanel::Indexes(), options.index));
  WriteTable(context.out, panel.list().rows(), TableFormat::Tsv);
  context.err << panel.countLabel() << '\n';
}

void DiaryCommand(const CliContext& context, const std::string& action, const Options& options) {
  const Diary diary(context.existingHome());
  if (action == "list") {
    for (const std::string& day : diary.days()) context.out << day << '\n';
  } else if (action == "show") {
    const auto note = diary.load(options.day);
    if (!note) throw CliFailure("no note for " + options.day);
    context.out << *note;
  } else if (action == "save") {
    const std::string note(std::istreambuf_iterator<char>(std::cin), {});
    std::error_code error;
    switch (diary.save(options.day, note, error)) {
      case DiarySave::Saved:
        break;
      case DiarySave::EmptyNote:
        throw CliFailure("the note on standard input is empty; nothing saved");
      case DiarySave::NotADay:
        throw CliFailure("not a date (YYYY-MM-DD): " + options.day);
      case DiarySave::Failed:
        throw CliFailure("cannot save the note: " + error.message());
    }
  } else if (action == "delete") {
    CliPrompter prompter = context.prompter();
    if (!prompter.confirm("提醒!!! 是否删除?", kConfirmCaption)) throw CliFailure("not deleted");
    if (!diary.remove(options.day)) throw CliFailure("no note for " + options.day);
  }
}

}  // namespace

void AddFundamentalsCommands(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<Options>();
  auto* detail =
      app.add_subcommand("detail", "print a stock's ten-year detail table (TSV, titles first)");
  detail->add_option("code", options->code)->required();
  detail->callback([&context, options] { Detail(context, *options); });

  auto* market = app.add_subcommand("market", "print the market valuation rows");
  market->add_option("--indicator", options->indicator, "all, pe, pb or roe")
      ->check(CLI::IsMember(ChoiceNames(MarketPanel::Indicators())));
  market
      ->add_option("--index", options->index,
                   "all, hs300, sha, szcomp or market (computed from the stocks)")
      ->check(CLI::IsMember(ChoiceNames(MarketPanel::Indexes())));
  market->callback([&context, options] { Market(context, *options); });

  auto* diary = app.add_subcommand("diary", "the investment diary");
  diary->require_subcommand(1);
  diary->add_subcommand("list", "the days with a note")->callback([&context, options] {
    DiaryCommand(context, "list", *options);
  });
  for (const char* action : {"show", "save", "delete"}) {
    auto* command = diary->add_subcommand(action, std::string(action) == "save"
                                                      ? "save the note of standard input for DATE"
                                                      : std::string(action) + " the note of DATE");
    command->add_option("date", options->day, "YYYY-MM-DD")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& day) {
              return Diary::IsDay(day) ? std::string() : "not a date (YYYY-MM-DD): " + day;
            },
            "DATE"));
    const std::string name = action;
    command->callback([&context, options, name] { DiaryCommand(context, name, *options); });
  }
}

}  // namespace quillon
