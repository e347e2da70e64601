#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/home/home_folder.h"
#include "core/import/import_report.h"

namespace quillon {

struct TableImport;

// The kinds of file the import takes; the code compares these, never the names.
enum class ImportFileId {
  Stocks,
  Years,
  Market,
  Holdings,
  Holders,
  Sectors,
  Turnover,
  FqPrice,
  Industries,
  Fhs,
  Prices,
};

// A kind of file the import takes, as the command line, the import dialog and the demo name it:
// one row a kind, with the table it fills when it is one of the tables imported alike.
struct ImportFileKind {
  ImportFileId id;
  std::string_view name;   // the command's and the demo file's: "stocks"
  std::string_view title;  // the dialog's: "股票资料"
  std::string_view help;
  bool writesDatabase = true;  // else it writes a file of the home's data folder
  bool movesDataYear = false;  // it may set the data year (--data-year)
  const TableImport* table = nullptr;
};

// Every kind, in the order a new market is best imported: the stocks first, the prices last.
const std::vector<ImportFileKind>& ImportFileKinds();
const ImportFileKind* FindImportFileKind(std::string_view name);
const ImportFileKind& FindImportFileKind(ImportFileId id);

// Reads and imports one file of a kind. Without a database only the kinds that write the data
// folder can be imported; with one, the industry years follow its data year.
ImportReport ImportFile(const ImportFileKind& kind, const std::filesystem::path& file,
                        const ImportOptions& options, const HomeFolder& home, AppDatabase* database,
                        StudyProgress& progress);

// The kind a file's name suggests: its name holds a kind's name ("stocks.csv") or title
// ("股票资料2025.csv"); nothing when none or several do.
const ImportFileKind* KindOfFileName(const std::filesystem::path& file);

// Several files at once, as the import dialog takes them.
struct ImportJob {
  std::filesystem::path file;
  const ImportFileKind* kind = nullptr;
};
struct ImportBatch {
  struct Done {
    ImportJob job;
    ImportReport report;
  };
  std::vector<Done> done;  // in the order they were imported
  bool cancelled = false;  // the user stopped it: the file under way wrote nothing
  bool databaseWritten = false;
  bool industriesWritten = false;

  // Every file's report, one after the other.
  std::string text() const;
};

// Imports the files in the kinds' order (the stocks before their years, the prices last),
// whatever order they were given in. Each file is one import of its own: a file refused leaves
// the others to go on. A cancel stops after the file under way.
ImportBatch ImportFiles(std::vector<ImportJob> jobs, const ImportOptions& options,
                        const HomeFolder& home, AppDatabase* database, StudyProgress& progress);

}  // namespace quillon
