#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/table.h"

namespace quillon {

// What an export of the stock list's fields did.
struct FieldExportResult {
  std::vector<std::filesystem::path> written;  // in the order their industries came
  std::vector<std::string> failures;           // "<file>: <why>" of files not written
  std::string missingCode;  // the listed code the stock table lacks, where the export stopped
};

// An industry name as a file name: path separators and other characters no file name may hold
// become "_", a name of dots gets a "_" before it, an empty name is "无行业".
std::string IndustryFileName(std::string_view industry);

// "导出资料": per industry of the listed rows (their "行业", column 3), a GBK text report of
// sixteen yearly fields over the seven newest year slots, the data year first, each stock a
// block. The year header line tops the first file. A file is created once per export; a later
// run of its industry is added to it. A listed code missing from the stock table ends the export
// at that row (the rows before it are written).
FieldExportResult ExportFields(const Table& listRows, const Table& stockTable, int dataYear,
                               const std::filesystem::path& folder);

// The message shown when the export is done: the files written, and what failed.
std::string FieldExportMessage(const FieldExportResult& result);

}  // namespace quillon
