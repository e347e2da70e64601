// Every price history of a 1,000-stock, twenty-year set of terminal exports: parsed as the
// studies did before the price store, the store's first build from them, and a study's reads
// from the store, against pandas reading the same files (whitespace-separated, same columns) and
// against reading the bytes from the page cache.
// Run: build/bench/export_read_bench [stocks [years]]
// Goals: the store's reads at least 15x faster than pandas and within 3x of reading the store's
// bytes; its first build no slower than parsing the exports.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/prompter.h"
#include "core/history/export_file.h"
#include "core/history/export_reader.h"
#include "core/history/price_store.h"
#include "demo/demo_random.h"
#include "demo/demo_terminal.h"

#include "bench_support.h"

namespace quillon {
namespace {

using bench::QuietPrompter;
using bench::Seconds;

// Twenty years of weekdays from 2000 (the terminal's lines of an earlier century never count),
// one random walk per stock, written by the demo's export writer.
std::vector<std::string> WriteSet(const std::filesystem::path& folder, int stocks, int years) {
  std::vector<std::chrono::sys_days> days;
  for (auto day = MakeDay(2000, 1, 4); day <= MakeDay(1999 + years, 12, 31);
       day += std::chrono::days(1)) {
    if (IsWeekday(day)) days.push_back(day);
  }
  std::vector<std::string> codes;
  DemoRandom random(2011);
  for (int s = 0; s < stocks; ++s) {
    const std::string code = Format("%06d", s % 2 ? 600000 + s : 1 + s);
    codes.push_back(code);
    std::vector<DemoBar> bars;
    double close = random.uniform(3, 30);
    for (const auto day : days) {
      DemoBar bar;
      bar.day = day;
      bar.open = std::round(close * 100) / 100;
      close = std::max(0.5, close * std::exp(0.02 * random.normal()));
      bar.close = std::round(close * 100) / 100;
      bar.high = std::max(bar.open, bar.close) + 0.05;
      bar.low = std::min(bar.open, bar.close) - 0.05;
      bar.volume = std::round(random.uniform(1e5, 1e8));
      bar.amount = std::round(bar.volume * close * 100) / 100;
      bars.push_back(bar);
    }
    std::error_code error;
    WriteFileAtomically(ExportFilePath(code, folder), TerminalExportText(code, "测试股票", bars),
                        error);
  }
  return codes;
}

double PandasSeconds(const std::filesystem::path& folder) {
  const auto script = folder / "read.py";
  std::ofstream(script)
      << "import glob, time, pandas as pd\n"
         "files = sorted(glob.glob('"
      << folder.string()
      << "/*.txt'))\n"
         "t = time.perf_counter()\n"
         "rows = 0\n"
         "for f in files:\n"
         "    df = pd.read_csv(f, sep=r'\\s+', header=None, skiprows=2, usecols=[0, 4, 6],\n"
         "                     names=range(7), encoding='gbk', dtype={0: str})\n"
         "    df = df[df[0].str.startswith('20', na=False)]\n"
         "    rows += len(df)\n"
         "print(time.perf_counter() - t, rows)\n";
  FILE* pipe = popen(("/usr/bin/python3 " + script.string()).c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  long rows = 0;
  if (std::fscanf(pipe, "%lf %ld", &seconds, &rows) != 2) seconds = -1;
  pclose(pipe);
  std::printf("pandas rows: %ld\n", rows);
  return seconds;
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
  using namespace quillon;
  const int stocks = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int years = argc > 2 ? std::atoi(argv[2]) : 20;
  const auto folder = std::filesystem::temp_directory_path() / "quillon-export-bench";
  std::filesystem::remove_all(folder);
  std::printf("writing %d histories of %d years ...\n", stocks, years);
  const auto codes = WriteSet(folder, stocks, years);

  // Warm the page cache and count the bytes.
  std::size_t bytes = 0;
  for (const auto& code : codes) bytes += ReadWholeFile(ExportFilePath(code, folder))->size();

  TerminalFolders folders;
  folders.studiesExport = folder;
  const auto storeFile = folder / "store" / kPriceStoreFileName;
  double bestParse = 1e9, bestBuild = 1e9, bestRead = 1e9, bestRaw = 1e9, bestStoreBytes = 1e9;
  std::size_t bars = 0;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::size_t read = 0;
    for (const auto& code : codes) read += ReadWholeFile(ExportFilePath(code, folder))->size();
    bestRaw = std::min(bestRaw, Seconds(start));
    if (read != bytes) return 1;

    // What the studies did before the store: every export read and parsed.
    start = std::chrono::steady_clock::now();
    for (const auto& code : codes) ParseExportDays(*ReadWholeFile(ExportFilePath(code, folder)));
    bestParse = std::min(bestParse, Seconds(start));

    // The store's first build from the same files.
    std::filesystem::remove(storeFile);
    PriceStore store(storeFile, folders);
    SilentProgress silent;
    start = std::chrono::steady_clock::now();
    store.update(nullptr, silent);
    bestBuild = std::min(bestBuild, Seconds(start));

    // A study's reads: every day of every code, from the mapped store.
    PriceStore reader(storeFile, folders);
    start = std::chrono::steady_clock::now();
    bars = 0;
    double sum = 0;
    for (const auto& code : codes) {
      const auto prices = reader.prices(code);
      for (std::size_t i = 0; i < prices->series.size(); ++i) {
        sum += prices->series.value(PriceField::Close, i);
      }
      bars += prices->series.size();
    }
    bestRead = std::min(bestRead, Seconds(start));
    start = std::chrono::steady_clock::now();
    const std::size_t storeBytes = ReadWholeFile(storeFile)->size();
    bestStoreBytes = std::min(bestStoreBytes, Seconds(start));
    if (sum <= 0 || storeBytes == 0) return 1;
  }
  const double megabytes = static_cast<double>(bytes) / 1e6;
  std::printf("%zu files, %.1f MB, %zu price lines\n", codes.size(), megabytes, bars);
  std::printf("parsing every export: %.3f s (%.0f MB/s), %.2fx reading the bytes (%.3f s)\n",
              bestParse, megabytes / bestParse, bestParse / bestRaw, bestRaw);
  std::printf(
      "first build of the price store: %.3f s; ratio build / parse: %.2f (goal: at most 1)\n",
      bestBuild, bestBuild / bestParse);
  std::printf(
      "a study's reads of every close: %.3f s; reading the store's bytes: %.3f s; ratio: "
      "%.2f (goal: at most 3)\n",
      bestRead, bestStoreBytes, bestRead / bestStoreBytes);
  const double best = bestRead;
  // The growth tables' pattern: one range per month of a five-year window, stock after stock.
  PriceStore store(storeFile, folders);
  QuietPrompter prompter(false);
  ExportReader reader(store, prompter);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t s = 0; s < std::min<std::size_t>(codes.size(), 100); ++s) {
    for (int month = 0; month < 60; ++month) {
      const int year = 2005 + month / 12;
      reader.ReadExportRange(codes[s], Format("%d-%02d-01", year, month % 12 + 1),
                             Format("%d-%02d-31", year, month % 12 + 1));
    }
  }
  std::printf("60 monthly ranges for each of 100 stocks from the store: %.3f s\n", Seconds(start));

  const double pandas = PandasSeconds(folder);
  if (pandas > 0) {
    std::printf("pandas read_csv: %.3f s; ratio pandas / ours: %.1fx (goal: at least 15x)\n",
                pandas, pandas / best);
  } else {
    std::printf("pandas: not available (install python3-pandas)\n");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
