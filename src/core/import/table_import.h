#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/study_progress.h"
#include "core/db/app_database.h"
#include "core/import/import_file.h"
#include "core/import/import_report.h"

namespace quillon {

// A table the import fills row by row: its columns, the columns whose rows a file's row
// replaces (every stored row with the same values there goes), and whether two rows of a file
// may share them (a series, such as the turnover averages of one window, is written in file
// order).
struct TableImport {
  ImportFileId kind;
  std::string_view table;
  std::vector<ImportColumn> columns;
  std::vector<std::size_t> replaceKey;
  bool series = false;
  // What is wrong with a checked row beyond its cells' kinds; empty when nothing is.
  std::string (*rowProblem)(const SqlParams& row) = nullptr;
};

// The tables of the institutional holdings (fundholdstock), the shareholder counts
// (stockholder), the sector money and holding changes (block3, with the sector names into block
// for type 0 and block2 for type 1), the turnover averages (trunoverrateavg) and the adjusted
// month-end prices (fqprice). docs/import.md lists their columns.
const std::vector<TableImport>& ImportableTables();
const TableImport& TableOf(ImportFileId kind);
// By the kind's name ("holdings"); nothing for a kind that is not one of these tables.
const TableImport* FindImportableTable(std::string_view name);

// One of them from a checked file, in one transaction; the progress may cancel it, and then
// nothing is written.
ImportReport ImportTable(AppDatabase& database, CsvInput csv, const ImportOptions& options,
                         const TableImport& table, StudyProgress& progress);

}  // namespace quillon
