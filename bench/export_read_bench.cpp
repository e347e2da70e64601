// Reading every price history of a 1,000-stock, twenty-year set of terminal exports with
// ReadExportRange, against pandas reading the same files (whitespace-separated, same columns)
// and against simply reading the same bytes from the page cache.
// Run: build/bench/export_read_bench [stocks [years]]
// Goals: at least 15x faster than pandas, within 3x of reading the bytes.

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
#include "core/history/export_reader.h"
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

  double best = 1e9, bestRaw = 1e9;
  std::size_t bars = 0;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::size_t read = 0;
    for (const auto& code : codes) read += ReadWholeFile(ExportFilePath(code, folder))->size();
    bestRaw = std::min(bestRaw, Seconds(start));

    PriceHistoryCache cache;
    QuietPrompter prompter(false);
    ExportReader reader(cache, prompter);
    start = std::chrono::steady_clock::now();
    bars = 0;
    for (const auto& code : codes) {
      bars += reader.ReadExportRange(code, folder, "1900-01-01", "2999-12-31").bars.size();
    }
    best = std::min(best, Seconds(start));
    if (read != bytes) return 1;
  }
  const double megabytes = static_cast<double>(bytes) / 1e6;
  std::printf("%zu files, %.1f MB, %zu price lines\n", codes.size(), megabytes, bars);
  std::printf("ReadExportRange: %.3f s (%.0f MB/s)\n", best, megabytes / best);
  std::printf("reading the bytes: %.3f s (%.0f MB/s); ratio ours / bytes: %.2f (goal: at most 3)\n",
              bestRaw, megabytes / bestRaw, best / bestRaw);
  // The growth tables' pattern: one range per month of a five-year window, stock after stock.
  const auto monthly = [&](std::size_t capacity) {
    PriceHistoryCache cache(capacity);
    QuietPrompter prompter(false);
    ExportReader reader(cache, prompter);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t s = 0; s < std::min<std::size_t>(codes.size(), 100); ++s) {
      for (int month = 0; month < 60; ++month) {
        const int year = 2005 + month / 12;
        reader.ReadExportRange(codes[s], folder, Format("%d-%02d-01", year, month % 12 + 1),
                               Format("%d-%02d-31", year, month % 12 + 1));
      }
    }
    return Seconds(start);
  };
  const double uncached = monthly(0);
  const double cached = monthly(64);
  std::printf(
      "60 monthly ranges for each of 100 stocks: %.3f s parsing every time, %.3f s with the "
      "per-file cache (%.0fx)\n",
      uncached, cached, uncached / cached);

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
