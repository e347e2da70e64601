/*
 * Keeps the table of import kinds and routes one file, or a batch of files, to the import its kind
 * needs. ImportFile guards ImportReadFile, which reads data-folder kinds whole and streams
 * database kinds into the table importer or the kind's own importer. KindOfFileName guesses a kind
 * from a file name. ImportFiles sorts a batch by each kind's row in the table, runs the files one
 * by one and gathers their reports, stopping on a cancel.
 */
#include "core/import/import_file.h"

#include <algorithm>
#include <ios>
#include <new>
#include <stdexcept>

#include "core/base/format.h"

#include "core/db/schema.h"
#include "core/home/app_settings.h"
#include "core/import/import_stream.h"
#include "core/import/local_file_import.h"
#include "core/import/market_import.h"
#include "core/import/price_import.h"
#include "core/import/stock_import.h"
#include "core/import/table_import.h"

namespace quillon {

const std::vector<ImportFileKind>& ImportFileKinds() {
  using enum ImportFileId;
  // Built once on the first call. The row order is the import order that ImportFiles sorts by.
  // Fields left out of a row keep their defaults: a database kind that does not move the data
  // year, without a shared table.
  static const std::vector<ImportFileKind> kinds = {
      {Stocks, "stocks", "股票资料",
       "one row per stock: code, 证券名称, 行业, 总股本, … (missing derived fields computed)", true,
       true},
      {Years, "years", "年度数据",
       "one row per stock and year: code, 年份 and any yearly field; moves the data year", true,
       true},
      {Market, "market", "市场估值", "the index valuation figures: 指数, 年份, PE, PB, ROE"},
      {Holdings, "holdings", "机构持股", "rows of fundholdstock: code, 日期, 基金家数, 持股数量, …",
       true, false, &TableOf(Holdings)},
      {Holders, "holders", "股东人数", "rows of stockholder: code, 日期, 股东人数", true, false,
       &TableOf(Holders)},
      {Sectors, "sectors", "板块资金",
       "rows of block3 (and the sector names): 板块, 类型, 持股比例, …", true, false,
       &TableOf(Sectors)},
      {Turnover, "turnover", "换手率均值", "rows of trunoverrateavg: code, 换手率, 周期 (a series)",
       true, false, &TableOf(Turnover)},
      {FqPrice, "fqprice", "复权价", "rows of fqprice: code, 日期, 复权价", true, false,
       &TableOf(FqPrice)},
      {Industries, "industries", "行业平均",
       "the industry averages of the industry list into data/trade.dat: 行业, 平均ROE, …", false},
      {Fhs, "fhs", "FHS数据",
       "the holding and price rises of FHS选股 into data/fhsselstock.dat: code, 持股增幅, …",
       false},
      {Prices, "prices", "日线价格",
       "daily prices from a CSV file (code, 日期, 收盘, 成交量) or, without a file, from the "
       "terminal's day files"},
  };
  return kinds;
}

// Returns a pointer into the static table, so it stays valid for the whole run; nullptr when no
// kind has that name.
const ImportFileKind* FindImportFileKind(std::string_view name) {
  for (const ImportFileKind& kind : ImportFileKinds()) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

// Each ImportFileId has one row in the table above, so the throw is reached only for an id with no
// row.
const ImportFileKind& FindImportFileKind(ImportFileId id) {
  for (const ImportFileKind& kind : ImportFileKinds()) {
    if (kind.id == id) return kind;
  }
  throw std::logic_error("an import kind without its row");
}

namespace {

// Data-folder kinds return before the database is needed; database kinds return a report with only
// an error when no database is open.
ImportReport ImportReadFile(const ImportFileKind& kind, const std::filesystem::path& file,
                            const ImportOptions& options, const HomeFolder& home,
                            AppDatabase* database, StudyProgress& progress) {
  ImportReport report;
  if (!kind.writesDatabase) {
    // The data folder's files are written whole: their rows are read whole too.
    const auto csv = ReadImportFile(file, options.encoding, report);
    if (!csv) return report;
    // The FHS file needs no data year; only the industry averages are dated by it.
    if (kind.id == ImportFileId::Fhs) return ImportFhs(home, *csv, options);
    // The database's data year wins. When it is absent or not positive, the saved settings are
    // asked: a database year of 0 and settings of 2024 give DataYears(2024).
    std::optional<int> year = database ? DatabaseDataYear(*database) : std::nullopt;
    if (!year || *year <= 0) year = ReadAppSettings(home.path()).dataYear;
    // After the settings fallback, year always holds a value, so the dereference is sound.
    if (*year <= 0) {
      report.error = "数据年份还不知道: 行业的年份跟着数据年份, 请先导入年度数据";
      return report;
    }
    return ImportIndustries(home, *csv, options, DataYears(*year));
  }
  if (database == nullptr) {
    report.error = "没有打开数据库";
    return report;
  }
  std::unique_ptr<CsvSource> source = OpenImportFile(file, options.encoding, report);
  if (!source) return report;
  CsvInput csv(std::move(source));
  // The kinds with a TableImport (holdings through fqprice) share the one generic importer; the
  // switch handles the rest.
  if (kind.table != nullptr)
    return ImportTable(*database, std::move(csv), options, *kind.table, progress);
  switch (kind.id) {
    case ImportFileId::Stocks:
      return ImportStocks(*database, std::move(csv), options);
    case ImportFileId::Years:
      return ImportYears(*database, std::move(csv), options, progress);
    case ImportFileId::Market:
      return ImportMarket(*database, std::move(csv), options);
    case ImportFileId::Prices:
      return ImportPrices(*database, std::move(csv), options, progress);
    default:
      report.error = "不认识的导入种类 " + std::string(kind.name);
      return report;
  }
}

}  // namespace

// Only memory exhaustion and stream failures become reports; any other exception reaches the
// caller.
ImportReport ImportFile(const ImportFileKind& kind, const std::filesystem::path& file,
                        const ImportOptions& options, const HomeFolder& home, AppDatabase* database,
                        StudyProgress& progress) {
  try {
    return ImportReadFile(kind, file, options, home, database, progress);
  } catch (const std::bad_alloc&) {
    ImportReport report;
    report.error = kOutOfMemoryText;
    return report;
  } catch (const std::ios_base::failure&) {
    ImportReport report;
    report.error = "读文件时出错, 没有写入: " + file.string();
    return report;
  }
}

// Only ASCII letters are lowered, so a Chinese title matches byte for byte. A name matching two
// kinds is ambiguous: "fqprices.csv" holds both "fqprice" and "prices", so the result is nullptr.
const ImportFileKind* KindOfFileName(const std::filesystem::path& file) {
  const std::string name = AsciiLower(file.filename().string());
  const ImportFileKind* found = nullptr;
  for (const ImportFileKind& kind : ImportFileKinds()) {
    if (name.find(kind.name) == std::string::npos && name.find(kind.title) == std::string::npos) {
      continue;
    }
    if (found != nullptr) return nullptr;
    found = &kind;
  }
  return found;
}

std::string ImportBatch::text() const {
  std::string text;
  for (const Done& file : done) {
    text += ImportReportText(file.report, Format("%s (%s)", file.job.file.filename().c_str(),
                                                 std::string(file.job.kind->title).c_str()));
  }
  if (cancelled) text += "已取消: 其余的文件没有导入\n";
  return text;
}

ImportBatch ImportFiles(std::vector<ImportJob> jobs, const ImportOptions& options,
                        const HomeFolder& home, AppDatabase* database, StudyProgress& progress) {
  // A kind's position in the table, found from the pointer's offset; each job's kind must point
  // into ImportFileKinds(). The stable sort keeps files of one kind in the order given.
  const auto order = [](const ImportJob& job) { return job.kind - ImportFileKinds().data(); };
  std::stable_sort(jobs.begin(), jobs.end(),
                   [&](const ImportJob& a, const ImportJob& b) { return order(a) < order(b); });
  ImportBatch batch;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const ImportJob& job = jobs[i];
    // Asked before each file, so a cancel here leaves the next file untried and records no report
    // for it.
    if (!progress.step(static_cast<int>(i), static_cast<int>(jobs.size()),
                       "导入 " + job.file.filename().string())) {
      batch.cancelled = true;
      break;
    }
    ImportReport report = ImportFile(*job.kind, job.file, options, home, database, progress);
    // Read before the report is moved into the batch.
    const bool cancelled = report.cancelled;
    // Only committed files raise the flags; databaseWritten is raised only by kinds that write the
    // database.
    if (report.written) {
      batch.databaseWritten = batch.databaseWritten || job.kind->writesDatabase;
      batch.industriesWritten = batch.industriesWritten || job.kind->id == ImportFileId::Industries;
    }
    batch.done.push_back({job, std::move(report)});
    // The cancelled file's report is kept, so the text says what it did before the batch stops.
    if (cancelled) {
      batch.cancelled = true;
      break;
    }
  }
  return batch;
}

}  // namespace quillon
