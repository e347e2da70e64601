#include "cli/cli_support.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>

#include "core/app/startup_load.h"
#include "core/base/calendar.h"
#include "core/base/numbers.h"
#include "core/data/cache_files.h"
#include "core/db/database_error.h"
#include "core/db/database_opener.h"
#include "core/home/quillon_ini.h"
#include "core/lists/list_columns.h"
#include "core/lists/table_text.h"
#include "core/login/server_locator.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace quillon {

LoadedState::LoadedState(const CliContext& context) : state(context.existingHomeFolder()) {
  for (const auto& problem : LoadStartupState(state).problems) {
    context.err << "warning: " << problem << '\n';
  }
}

bool IsDay(const std::string& text) {
  const auto date = ReadIsoDate(text);
  return date && date->ok();
}

bool IsCode(std::string_view text) {
  return text.size() == 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CLI::Validator CodeCheck() {
  return CLI::Validator(
      [](std::string& text) {
        return IsCode(text) ? std::string() : "not a six-digit code: " + text;
      },
      "CODE");
}

namespace {

// A number typed as a finite decimal (no "inf", no hexadecimal, no overflow).
CLI::Validator FiniteDecimalCheck() {
  return CLI::Validator(
      [](std::string& text) {
        return IsFiniteDecimal(text) ? std::string() : "not a finite decimal number: " + text;
      },
      "");
}

// A whole number as a person types it: decimal digits after an optional sign (no minus for a
// count), leading zeros meaning nothing. The parser would read "010" as octal 8 and wrap "-1"
// into the largest count; the text it gets is the plain decimal ("05" becomes "5").
CLI::Validator WholeNumberCheck(bool isUnsigned) {
  return CLI::Validator(
      [isUnsigned](std::string& text) {
        std::string_view digits = text;
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
        const bool allDigits =
            !digits.empty() &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!allDigits || (negative && isUnsigned)) {
          return "not a whole number" + std::string(isUnsigned ? " of 0 or more: " : ": ") + text;
        }
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        std::string plain = (negative ? "-" : "") + std::string(digits);
        std::uint64_t magnitude = 0;
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        const std::uint64_t largest = isUnsigned ? std::numeric_limits<std::uint64_t>::max()
                                                 : std::numeric_limits<std::int64_t>::max();
        if (read.ec != std::errc() || magnitude > largest) return "out of range: " + text;
        text = std::move(plain);
        return std::string();
      },
      "");
}

}  // namespace

void RequireFiniteNumbers(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) {
    const std::string type = option->get_type_name();
    const std::string base = type.substr(0, type.find(':'));
    // Before every other check, so that a range is checked on the number meant.
    if (base == "INT" || base == "UINT") option->transform(WholeNumberCheck(base == "UINT"));
    if (base == "FLOAT") option->transform(FiniteDecimalCheck());
  }
  for (CLI::App* command : app.get_subcommands({})) RequireFiniteNumbers(*command);
}

CLI::Option* AddCodesOption(CLI::App& command, std::vector<std::string>& codes,
                            const std::string& help) {
  return command
      .add_option_function<std::vector<std::string>>(
          "--codes",
          [&codes](const std::vector<std::string>& given) {
            // A code given twice is one stock: it would otherwise be built or counted twice.
            codes.clear();
            for (const std::string& code : given) {
              if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
            }
          },
          help)
      ->delimiter(',')
      ->check(CodeCheck());
}

CLI::Validator DateCheck() {
  return CLI::Validator(
      [](std::string& text) {
        return IsDay(text) ? std::string() : "not a date (YYYY-MM-DD): " + text;
      },
      "YYYY-MM-DD");
}

StudySession::StudySession(const CliContext& context)
    : context_(context), loaded_(context), prompter_(context.prompter()) {
  names_ = StockNamesOf(loaded_.state.tables.stockTable, prompter_);
}

AppDatabase& StudySession::database() {
  if (!database_.isOpen()) OpenCommandDatabase(loaded_.state.home, "", database_);
  return database_;
}

std::unique_ptr<PriceStore> UpdatedPriceStore(const CliContext& context, const HomeFolder& home,
                                              AppDatabase* database) {
  auto store = std::make_unique<PriceStore>(home.dataFile(kPriceStoreFileName), home.terminal());
  CliProgress progress(context);
  const PriceStore::UpdateOutcome outcome = store->update(database, progress);
  if (!outcome.database.empty()) {
    context.err << "cannot read stockdata: " << outcome.database << '\n';
  }
  if (!outcome.written.empty()) context.err << "cannot write " << outcome.written << '\n';
  return store;
}

PriceStore& StudySession::store() {
  if (store_) return *store_;
  AppDatabase* database = nullptr;
  try {
    database = &this->database();
  } catch (const CliFailure&) {
    // Without the database the store keeps stockdata as it last read it.
  }
  store_ = UpdatedPriceStore(context_, loaded_.state.home, database);
  return *store_;
}

std::chrono::sys_days ParseDay(const std::string& text, const std::string& option) {
  if (!IsDay(text)) throw CLI::ValidationError(option, "not a date (YYYY-MM-DD): " + text);
  return *ReadIsoDate(text);
}

void OpenCommandDatabase(const HomeFolder& home, const std::string& server, AppDatabase& database,
                         MissingDatabase missing) {
  try {
    database.open(OpenHomeDatabase(home, KnownServerAddress(home, server), missing));
  } catch (const DatabaseError& error) {
    throw CliFailure(std::string("cannot open the database: ") + error.what() +
                     EmbeddedDatabaseHint(home));
  }
}

void WriteList(std::ostream& out, std::string_view columnSpec, const Table& rows) {
  Row titles;
  for (const ColumnSpecEntry& column : ParseColumnSpec(columnSpec)) titles.push_back(column.title);
  WriteTable(out, {titles}, TableFormat::Tsv);
  WriteTable(out, rows, TableFormat::Tsv);
}

CliProgress::CliProgress(const CliContext& context)
    : err_(context.err), shown_(&context.err == &std::cerr && isatty(2) != 0) {}

CliProgress::~CliProgress() {
  if (dirty_) err_ << '\n';
}

bool CliProgress::step(int done, int count, const std::string& what) {
  if (!shown_) return true;
  err_ << '\r' << done << '/' << count << ' ' << what << "          " << std::flush;
  dirty_ = true;
  return true;
}

}  // namespace quillon
