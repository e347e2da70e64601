#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/calendar.h"
#include "core/positions/paired_positions.h"
#include "core/ui/list_columns.h"
#include "core/ui/table_text.h"

namespace quillon {
namespace {

struct StakeOptions {
  std::string parent;
  std::string child;
  std::string shares;
  std::string amount;
  std::string date;
  int period = 0;
  std::int64_t id = 0;
};

PairedPositions Positions(StudySession& session) {
  return PairedPositions(session.database(), session.state().tables.stockTable, session.folders(),
                         session.prompter(), LocalToday());
}

void Parents(const CliContext& context) {
  StudySession session(context);
  Table out = {Row{"code"}};
  for (const std::string& code : Positions(session).parents()) out.push_back({code});
  WriteTable(context.out, out, TableFormat::Tsv);
}

void List(const CliContext& context, const std::string& parent) {
  StudySession session(context);
  PairedPositions positions = Positions(session);
  positions.chooseParent(parent);
  Table out;
  Row titles;
  for (const ColumnSpecEntry& column : ParseColumnSpec(kStakeColumnSpec)) {
    titles.push_back(column.title);
  }
  out.push_back(std::move(titles));
  for (const StakeRow& row : positions.rows()) out.push_back(row.texts);
  WriteTable(context.out, out, TableFormat::Tsv);
  context.err << positions.totals().costText() << '\n'
              << positions.totals().profitText() << '\n'
              << positions.totals().ratioText() << '\n';
}

void Add(const CliContext& context, const StakeOptions& options) {
  StudySession session(context);
  PairedPositions positions = Positions(session);
  StakeForm& form = positions.form();
  form.parentCode = options.parent;
  form.childCode = options.child;
  positions.lookUpChild(options.child);
  form.shares = options.shares;
  form.amount = options.amount;
  positions.amountsChanged();
  positions.choosePeriod(options.period);
  positions.setDate(ParseDay(options.date, "date"));
  if (!positions.add()) throw CliFailure("");
}

}  // namespace

void AddPositionsCommands(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<StakeOptions>();
  auto* stakes = app.add_subcommand("stakes", "the stakes listed companies hold in others");
  stakes->require_subcommand(1);
  stakes->add_subcommand("parents", "the parents with stakes (TSV)")->callback([&context] {
    Parents(context);
  });
  auto* list = stakes->add_subcommand(
      "list", "a parent's stakes, the 13 columns (TSV); the three totals on standard error");
  list->add_option("parent", options->parent, "parent code")->required()->check(CodeCheck());
  list->callback([&context, options] { List(context, options->parent); });

  auto* add = stakes->add_subcommand(
      "add", "record a stake; the price on the day comes from the child's day file");
  add->add_option("parent", options->parent, "parent code")->required()->check(CodeCheck());
  add->add_option("child", options->child, "child code")->required()->check(CodeCheck());
  add->add_option("--shares", options->shares, "child shares held")->required();
  add->add_option("--amount", options->amount, "amount paid, yuan")->required();
  add->add_option("--date", options->date, "investment date, YYYY-MM-DD")
      ->required()
      ->check(DateCheck());
  add->add_option("--period", options->period, "lock-up: 0 无, 1 to 5 for 12 to 60 months")
      ->check(CLI::Range(0, 5));
  add->callback([&context, options] { Add(context, *options); });

  auto* remove = stakes->add_subcommand("delete", "delete every stake of a parent (asks)");
  remove->add_option("parent", options->parent, "parent code")->required()->check(CodeCheck());
  remove->callback([&context, options] {
    StudySession session(context);
    if (!Positions(session).deleteParent(options->parent)) throw CliFailure("");
  });
  auto* removeRow = stakes->add_subcommand("delete-row", "delete one stake by its id (asks)");
  removeRow->add_option("id", options->id, "the stake's id")
      ->required()
      ->check(CLI::PositiveNumber);
  removeRow->callback([&context, options] {
    StudySession session(context);
    if (!Positions(session).deleteStakeWithId(options->id)) throw CliFailure("");
  });
}

}  // namespace quillon
