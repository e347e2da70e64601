#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/home/home_folder.h"
#include "core/import/import_report.h"

namespace quillon {

struct TableImport;

// A kind of file the import takes, as the command line and the import dialog name it.
struct ImportFileKind {
  std::string_view name;   // the command's: "stocks"
  std::string_view title;  // the dialog's: "股票资料"
  std::string_view help;
  bool writesDatabase = true;  // else it writes a file of the home's data folder
  bool movesDataYear = false;  // it may set the data year (--data-year)
};

// Every kind, in the order a new market is best imported: the stocks first, the prices last.
const std::vector<ImportFileKind>& ImportFileKinds();
const ImportFileKind* FindImportFileKind(std::string_view name);

// Reads and imports one file of a kind. Without a database only the kinds that write the data
// folder can be imported; with one, the industry years follow its data year.
ImportReport ImportFile(const ImportFileKind& kind, const std::filesystem::path& file,
                        const ImportOptions& options, const HomeFolder& home, AppDatabase* database,
                        StudyProgress& progress);

}  // namespace quillon
