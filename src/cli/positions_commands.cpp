/*
 * Registers the wave subcommands over a PairWaveLog and the stakes subcommands over
 * PairedPositions. Every callback opens its own StudySession and builds the log or the positions
 * from it. When those objects report failure with false or an empty result, it becomes a
 * CliFailure with empty text. A key, parent or id the user names is looked up first, so an unknown
 * one fails with a message that names it. Lists go to standard output as TSV, and stake totals go
 * to standard error. The wave commands share one WaveOptions, and the stakes commands share one
 * StakeOptions.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/calendar.h"
#include "core/base/numbers.h"
#include "core/lists/list_columns.h"
#include "core/lists/table_text.h"
#include "core/positions/pair_wave_log.h"
#include "core/positions/paired_positions.h"

namespace quillon {
namespace {

// A number above 0 (or 0 itself where allowed), said in words when it is not.
CLI::Validator NumberCheck(const std::string& what, bool zeroAllowed = false) {
  // The validator accepts by returning an empty string; any other text is the error. The text must
  // be a finite decimal and also lie in range. For example, "0" for a share count fails with "not
  // a share count above 0: 0", while "0" for an amount passes because zero is allowed there.
  return CLI::Validator(
      [what, zeroAllowed](const std::string& text) {
        const double value = ReadDouble(text);
        const bool number = IsFiniteDecimal(text);
        const bool inRange = zeroAllowed ? value >= 0 : value > 0;
        return number && inRange
                   ? std::string()
                   : "not " + what + (zeroAllowed ? " of 0 or more: " : " above 0: ") + text;
      },
      "NUMBER");
}

struct WaveOptions {
  std::string code;
  std::string code2;
  std::string key;
  std::string date;
};

// The pair wave log with its pairs read, or the command's failure.
PairWaveLog WaveLog(StudySession& session) {
  // The pairs are read here. A refresh that fails ends the command with empty failure text.
  PairWaveLog log(session.database(), session.store(), session.state().tables.stockTable,
                  session.prompter());
  if (!log.refresh()) throw CliFailure("");
  return log;
}

WavePair PairWithKey(const PairWaveLog& log, const std::string& key) {
  // The key is matched as it was typed.
  auto pair = log.find(key);
  if (!pair) throw CliFailure("no pair has the key " + key + " (see wave list)");
  return *pair;
}

void AddWaveCommands(CLI::App& app, CliContext& context) {
  // All wave subcommands write into this one options object. Only the chosen subcommand's callback
  // reads it.
  auto options = std::make_shared<WaveOptions>();
  auto* wave = app.add_subcommand("wave", "pairs of stocks and the replay of switching them");
  wave->require_subcommand(1);
  wave->add_subcommand("list", "the pairs in the order they were entered (TSV)")
      ->callback([&context] {
        StudySession session(context);
        WriteList(context.out, kPairColumnSpec, WaveLog(session).pairList().rows());
      });
  auto* add = wave->add_subcommand("add", "log a pair; prints its key, the time it was entered");
  add->add_option("code", options->code, "first code")->required()->check(CodeCheck());
  add->add_option("code2", options->code2, "second code")->required()->check(CodeCheck());
  add->callback([&context, options] {
    StudySession session(context);
    // An empty result from add means the pair was not logged. Otherwise the new key is printed
    // alone on its line.
    const auto key = WaveLog(session).add(options->code, options->code2);
    if (!key) throw CliFailure("");
    context.out << *key << '\n';
  });
  auto* date = wave->add_subcommand("date", "set the day the replay starts after (asks)");
  date->add_option("key", options->key, "the pair's key")->required();
  date->add_option("date", options->date, "YYYY-MM-DD")->required()->check(DateCheck());
  date->callback([&context, options] {
    StudySession session(context);
    PairWaveLog log = WaveLog(session);
    // The pair is resolved before modifyDate, so an unknown key is named in the failure instead of
    // ending with empty text.
    const WavePair pair = PairWithKey(log, options->key);
    if (!log.modifyDate(pair.key, ParseDay(options->date, "date"))) throw CliFailure("");
  });
  auto* remove = wave->add_subcommand("delete", "delete a pair (asks)");
  remove->add_option("key", options->key, "the pair's key")->required();
  remove->callback([&context, options] {
    StudySession session(context);
    PairWaveLog log = WaveLog(session);
    // The delete uses the key of the pair that was found, after the same lookup that names an
    // unknown key.
    if (!log.remove(PairWithKey(log, options->key).key)) throw CliFailure("");
  });
  auto* replay = wave->add_subcommand(
      "replay", "replay switching the pair's stocks: one row a common day (TSV)");
  replay->add_option("key", options->key, "the pair's key")->required();
  replay->callback([&context, options] {
    StudySession session(context);
    PairWaveLog log = WaveLog(session);
    // A successful replay fills the replay list, which is written only after that.
    if (!log.replay(PairWithKey(log, options->key))) throw CliFailure("");
    WriteList(context.out, kReplayColumnSpec, log.replayList().rows());
  });
}

// Shares, amount and date stay as text for the stake form. Period is limited to 0 to 5 by its
// option, and id must be above 0.
struct StakeOptions {
  std::string parent;
  std::string child;
  std::string shares;
  std::string amount;
  std::string date;
  int period = 0;
  std::int64_t id = 0;
};

// Each command builds its positions with the local date of the day it runs as today.
PairedPositions Positions(StudySession& session) {
  return PairedPositions(session.database(), session.state().tables.stockTable, session.folders(),
                         session.prompter(), LocalToday());
}

void Parents(const CliContext& context) {
  StudySession session(context);
  Table out = {Row{"code"}};
  // An empty result fails the command. An empty list prints only the code header.
  const auto parents = Positions(session).parents();
  if (!parents) throw CliFailure("");
  for (const std::string& code : *parents) out.push_back({code});
  WriteTable(context.out, out, TableFormat::Tsv);
}

void List(const CliContext& context, const std::string& parent) {
  StudySession session(context);
  PairedPositions positions = Positions(session);
  if (!positions.chooseParent(parent)) throw CliFailure("");
  WriteList(context.out, kStakeColumnSpec, positions.list().rows());
  // The three totals go to standard error, one per line, so standard output stays pure TSV.
  context.err << positions.totals().costText() << '\n'
              << positions.totals().profitText() << '\n'
              << positions.totals().ratioText() << '\n';
}

// The steps follow the form's order. The child is set and looked up first. Then shares and amount
// are both in the form before amountsChanged runs, so it sees the pair. Period and date come last,
// and add does the writing.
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
  AddWaveCommands(app, context);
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
  add->add_option("--shares", options->shares, "child shares held")
      ->required()
      ->check(NumberCheck("a share count"));
  add->add_option("--amount", options->amount, "amount paid, yuan")
      ->required()
      ->check(NumberCheck("an amount", true));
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
    PairedPositions positions = Positions(session);
    const auto parents = positions.parents();
    if (!parents) throw CliFailure("");
    // An unknown parent is caught here with a message that names it, before deleteParent could
    // fail with empty text.
    if (std::find(parents->begin(), parents->end(), options->parent) == parents->end()) {
      throw CliFailure("no stakes of the parent " + options->parent);
    }
    if (!positions.deleteParent(options->parent)) throw CliFailure("");
  });
  auto* removeRow = stakes->add_subcommand("delete-row", "delete one stake by its id (asks)");
  // The same number check keeps 0 and negative ids out before the conversion to the integer field.
  removeRow->add_option("id", options->id, "the stake's id (the first column of stakes list)")
      ->required()
      ->check(NumberCheck("a stake id"));
  removeRow->callback([&context, options] {
    StudySession session(context);
    PairedPositions positions = Positions(session);
    // The id is confirmed to exist before the delete, so a wrong id gets a named failure.
    if (!positions.hasStake(options->id)) {
      throw CliFailure("no stake has the id " + std::to_string(options->id));
    }
    if (!positions.deleteStakeWithId(options->id)) throw CliFailure("");
  });
}

}  // namespace quillon
