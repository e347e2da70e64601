#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <new>
#include <ostream>
#include <sstream>

#include "cli/cli_context.h"
#include "cli/cli_support.h"
#include "core/base/program_version.h"
#include "core/data/archive.h"
#include "core/home/app_path.h"
#include "docs/command_docs.h"

namespace quillon {
namespace {

ManPageText CliManPageText() {
  ManPageText text;
  text.version = ProgramVersion();
  text.date = ProgramReleaseDate();
  text.description =
      "quillon-cli does without windows what the desktop program quillon does: it loads the "
      "home folder's cache files, rebuilds them from the database, screens the market, prints "
      "the fundamentals' views, runs the studies and backtests over the terminal's price "
      "exports, keeps the own stocks and the diary, and imports a market's data into the "
      "database.\n\n"
      "Data goes to standard output as text (most lists tab-separated, with a header), "
      "messages and summaries to standard error. The studies' commands use the configured "
      "database without a login, as refresh does. Codes are six digits, dates YYYY-MM-DD.";
  text.exitStatus = {{"0", "success"},
                     {"1", "failure: the command could not do its work, and says why"},
                     {"2", "usage error: an unknown command or option, or a value out of range"}};
  text.environment = {
      {"QUILLON_HOME", "the home folder, when --home is not given"},
      {"XDG_DATA_HOME",
       "an installed program's home is $XDG_DATA_HOME/quillon when neither --home nor "
       "QUILLON_HOME is given; a relative path is ignored"},
      {"HOME",
       "without XDG_DATA_HOME, an installed program's home is $HOME/.local/share/quillon (the "
       "password database's home directory when HOME is unset or relative)"}};
  text.files =
      "The home folder holds quillon.ini (the machine's settings, see quillon.ini(5)), "
      "config.ini (the settings record) and the data folder. It is the folder given with "
      "--home, else $QUILLON_HOME, else for an installed program $XDG_DATA_HOME/quillon "
      "(normally ~/.local/share/quillon; without $HOME the password database's home directory "
      "is taken, and without either the command exits 1), else the program's own folder.";
  text.seeAlso = {{"quillon", "1"}, {"quillon.ini", "5"}, {"quillon-discoveryd", "1"}};
  return text;
}

}  // namespace

std::filesystem::path CliContext::home() const { return ResolveHome(homeOption); }

std::filesystem::path CliContext::existingHome() const {
  auto folder = home();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw CliFailure("home folder not found: " + folder.string());
  }
  return folder;
}

HomeFolder CliContext::existingHomeFolder() const {
  HomeFolder folder(existingHome());
  std::istringstream problems(folder.ini().problems);
  for (std::string line; std::getline(problems, line);) err << "warning: " << line << '\n';
  return folder;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CliContext context{out, err, std::nullopt, false};
  CLI::App app("Quillon's command line: the local data, screening and studies without windows.",
               "quillon-cli");
  app.option_defaults()->always_capture_default();
  app.add_option("--home", context.homeOption, kHomeOptionHelp);
  app.add_flag("--yes", context.assumeYes, "answer Yes to every confirmation");
  app.set_version_flag("--version", "quillon-cli " + ProgramVersion(), "print the version");
  CommandDocs docs(app, CliManPageText());
  app.require_subcommand(0, 1);
  app.fallthrough();
  AddDataCommands(app, context);
  AddDatabaseCommands(app, context);
  AddHistoryCommands(app, context);
  AddScreeningCommands(app, context);
  AddLoginCommands(app, context);
  AddFundamentalsCommands(app, context);
  AddFundamentalViewsCommands(app, context);
  AddStudiesCommands(app, context);
  AddResearchCommands(app, context);
  AddPositionsCommands(app, context);
  AddImportCommands(app, context);
  AddCheckDataCommand(app, context);
  RequireFiniteNumbers(app);

  try {
    app.parse(argc, argv);
    if (docs.printed(out)) return 0;
    if (app.get_subcommands().empty()) {
      err << app.help() << "quillon-cli: a command is required\n";
      return 2;
    }
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return 0;
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ExtrasError& error) {
    // An option the command does not have leaves its value to the arguments before it: name
    // the option, not the value's misreading.
    for (const std::string& extra : app.remaining(true)) {
      if (extra.size() > 1 && extra.front() == '-') {
        err << "quillon-cli: unknown option " << extra << "\nRun with --help for usage.\n";
        return 2;
      }
    }
    err << "quillon-cli: " << error.what() << "\nRun with --help for usage.\n";
    return 2;
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {
      out << app.help();
      return 0;
    }
    err << "quillon-cli: " << error.what() << "\nRun with --help for usage.\n";
    return 2;
  } catch (const CliFailure& failure) {
    // An empty failure has been reported already.
    if (*failure.what() != '\0') err << "quillon-cli: " << failure.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    err << "quillon-cli: 内存不够, 命令没有完成\n";
    return 1;
  } catch (const std::exception& failure) {
    err << "quillon-cli: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace quillon
