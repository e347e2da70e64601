#pragma once

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "core/base/study_progress.h"
#include "core/data/stock_fields.h"
#include "core/db/app_database.h"
#include "core/db/database_opener.h"
#include "core/history/price_store.h"
#include "core/history/terminal_paths.h"
#include "core/state/app_state.h"

namespace quillon {

// The state as the desktop program has it after start-up: settings and cache files loaded;
// what could not be loaded is printed as a warning.
struct LoadedState {
  explicit LoadedState(const CliContext& context);
  AppState state;
};

// Six digits.
bool IsCode(std::string_view text);
// Option checks: a six-digit code, a date written YYYY-MM-DD.
CLI::Validator CodeCheck();
CLI::Validator DateCheck();

// Every integer option of the command and of its subcommands takes only a plain decimal whole
// number ("05" is 5, never octal; no minus for a count), every floating-point option only a
// finite decimal: the parser would take "0x10", "inf" or a wrapped "-1" as well.
void RequireFiniteNumbers(CLI::App& app);
// The --codes option: CODE,CODE,...; a code given twice is taken once.
CLI::Option* AddCodesOption(CLI::App& command, std::vector<std::string>& codes,
                            const std::string& help);

// A true date written YYYY-MM-DD.
bool IsDay(const std::string& text);
// A date written YYYY-MM-DD; a usage error (exit 2) naming the option otherwise.
std::chrono::sys_days ParseDay(const std::string& text, const std::string& option);

// Opens the database the home's quillon.ini selects, at the given server address (empty: the
// one the last login found, else this machine). A failure to open is the command's failure.
void OpenCommandDatabase(const HomeFolder& home, const std::string& server, AppDatabase& database,
                         MissingDatabase missing = MissingDatabase::Refuse);

// A list as TSV: the titles of its column spec, then its rows.
void WriteList(std::ostream& out, std::string_view columnSpec, const Table& rows);

// The home's price store brought up to date with its files and, when given, the database;
// what could not be read or written is printed as a warning.
std::unique_ptr<PriceStore> UpdatedPriceStore(const CliContext& context, const HomeFolder& home,
                                              AppDatabase* database);

// What the studies' commands share: the loaded home, its terminal folders, the stock names, the
// price store (brought up to date when first asked for), and the configured database, opened
// when first asked for.
class StudySession {
 public:
  explicit StudySession(const CliContext& context);

  const std::filesystem::path& home() const { return loaded_.state.home.path(); }
  AppState& state() { return loaded_.state; }
  const TerminalFolders& folders() const { return loaded_.state.home.terminal(); }
  const StockNames& names() const { return names_; }
  PriceStore& store();
  Prompter& prompter() { return prompter_; }
  AppDatabase& database();

 private:
  const CliContext& context_;
  LoadedState loaded_;
  CliPrompter prompter_;
  AppDatabase database_;
  std::unique_ptr<PriceStore> store_;
  StockNames names_;
};

// Progress of a long study on standard error, one line rewritten in place, only when standard
// error is a terminal. Never cancels: Ctrl+C ends the process, and the study's transaction with
// it.
class CliProgress final : public StudyProgress {
 public:
  explicit CliProgress(const CliContext& context);
  ~CliProgress() override;
  bool step(int done, int count, const std::string& what) override;

 private:
  std::ostream& err_;
  bool shown_;
  bool dirty_ = false;
};

}  // namespace quillon
