#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include "core/home/home_folder.h"

#include "cli/cli_prompter.h"

namespace CLI {
class App;
}

namespace quillon {

struct AppState;

// A command that cannot do its work throws this; the command line prints it and exits with 1.
// An empty text means the failure has been told already.
class CliFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What every command gets: the global options and the two output streams.
struct CliContext {
  std::ostream& out;
  std::ostream& err;
  std::optional<std::filesystem::path> homeOption;
  bool assumeYes = false;

  std::filesystem::path home() const;
  // The home folder, which must exist.
  std::filesystem::path existingHome() const;
  // The same with its quillon.ini, read once; what the file got wrong is warned about.
  HomeFolder existingHomeFolder() const;
  CliPrompter prompter() const { return CliPrompter(err, assumeYes); }
};

// Each area adds its commands to the program.
void AddDataCommands(CLI::App& app, CliContext& context);
void AddDatabaseCommands(CLI::App& app, CliContext& context);
void AddHistoryCommands(CLI::App& app, CliContext& context);
void AddScreeningCommands(CLI::App& app, CliContext& context);
void AddLoginCommands(CLI::App& app, CliContext& context);
void AddFundamentalsCommands(CLI::App& app, CliContext& context);
void AddFundamentalViewsCommands(CLI::App& app, CliContext& context);
void AddStudiesCommands(CLI::App& app, CliContext& context);
void AddResearchCommands(CLI::App& app, CliContext& context);
void AddPositionsCommands(CLI::App& app, CliContext& context);
void AddImportCommands(CLI::App& app, CliContext& context);
void AddCheckDataCommand(CLI::App& app, CliContext& context);

}  // namespace quillon
