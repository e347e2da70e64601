#include "core/history/export_reader.h"

#include <string>

#include "core/base/file_io.h"
#include "core/data/archive.h"
#include "core/history/export_file.h"

namespace quillon {
namespace {

constexpr std::size_t kDayRecordSize = 32;

}  // namespace

ExportRange ExportReader::ReadExportRange(std::string_view code,
                                          const std::filesystem::path& folder,
                                          std::string_view fromDate, std::string_view toDate) {
  ExportRange range;
  const auto bars = cache_.load(ExportFilePath(code, folder));
  if (!bars) return range;
  range.found = true;
  const std::int32_t from = ExportDateNumber(fromDate);
  const std::int32_t to = ExportDateNumber(toDate);
  for (const PriceBar& bar : *bars) {
    if (bar.date >= from && bar.date <= to) range.bars.push_back(bar);
  }
  return range;
}

double ExportReader::ExportCloseOnOrAfter(std::string_view code,
                                          const std::filesystem::path& folder,
                                          std::string_view date) {
  const auto bars = cache_.load(ExportFilePath(code, folder));
  if (!bars) {
    prompter_.error("file not found: " + std::string(code) + " " +
                    ExportFilePath(code, folder).string());
    return 0;
  }
  const std::int32_t target = ExportDateNumber(date);
  double close = 0;
  for (const PriceBar& bar : *bars) {
    if (bar.date >= target) {
      close = bar.close;
      break;
    }
  }
  if (close < kLowestPrice) {
    std::string day;
    for (const char c : date) {
      if (c != '-') day += c;
    }
    prompter_.error(std::string(code) + " price error " + day);
    return 0;
  }
  return close;
}

std::optional<float> DayFileCloseOn(std::string_view code, const TerminalFolders& folders,
                                    std::int32_t date) {
  const auto bytes = ReadWholeFile(DayFilePath(code, folders));
  if (!bytes) return std::nullopt;
  return DayRecordsCloseOn(*bytes, date);
}

float DayRecordsCloseOn(std::string_view bytes, std::int32_t date) {
  const std::size_t records = bytes.size() / kDayRecordSize;
  for (std::size_t i = 0; i < records; ++i) {
    ArchiveReader record(bytes.substr(i * kDayRecordSize, kDayRecordSize));
    const std::uint32_t day = record.readUInt32();
    if (day < static_cast<std::uint32_t>(date)) continue;
    for (int word = 1; word < 4; ++word) record.readUInt32();
    return static_cast<float>(record.readUInt32() * 0.01);
  }
  return 0.0f;
}

}  // namespace quillon
