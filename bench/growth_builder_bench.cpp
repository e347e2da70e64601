// The monthly growth builder over the histories of a 1,000-stock demo home, end to end (reading
// and parsing every export, the month rows, the compound windows, the rows written to SQLite),
// against an equivalent pandas script on the same files writing the same rows with to_sql.
// Run: build/bench/growth_builder_bench [stocks]
// Goals: at least 20x faster than pandas end to end; 500,000 rows a second or more written.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "core/db/sqlite_backend.h"
#include "core/history/price_store.h"
#include "core/history/terminal_paths.h"
#include "core/home/quillon_ini.h"
#include "core/studies/growth_builder.h"
#include "core/studies/growth_rows.h"
#include "demo/demo_home.h"
#include "demo/demo_universe.h"

#include "bench_support.h"

namespace quillon {
namespace {

using bench::QuietPrompter;
using bench::Seconds;

// The same rows from pandas: monthly first and last close of the months with more than ten
// lines, the growth, the next month's growth, the 3/6/12/24-month compound windows over the
// months kept, all written with to_sql. Prints its seconds and its row count.
double PandasSeconds(const std::filesystem::path& folder, const std::filesystem::path& database,
                     long& rows) {
  const auto script = folder.parent_path() / "growth.py";
  std::ofstream(script)
      << "import glob, os, sqlite3, time\n"
         "import numpy as np, pandas as pd\n"
         "files = sorted(glob.glob('"
      << folder.string()
      << "/*.txt'))\n"
         "t = time.perf_counter()\n"
         "frames = []\n"
         "for f in files:\n"
         "    code = os.path.basename(f)[2:8]\n"
         "    df = pd.read_csv(f, sep=r'\\s+', header=None, skiprows=2, usecols=[0, 4],\n"
         "                     names=range(7), encoding='gbk', dtype={0: str})\n"
         "    df = df[df[0].str.startswith('20', na=False)]\n"
         "    date = df[0].str.replace('-', '').astype(int)\n"
         "    df = df[(date >= 20080101) & (date <= 20121231)]\n"
         "    key = df[0].str[:7]\n"
         "    m = df.groupby(key, sort=True)[4].agg(['first', 'last', 'count'])\n"
         "    m = m[m['count'] > 10]\n"
         "    if m.empty:\n"
         "        continue\n"
         "    out = pd.DataFrame({'code': code, 'year': m.index.str[:4].astype(int),\n"
         "                        'month': m.index.str[5:7].astype(int)})\n"
         "    g = ((m['last'] - m['first']) / m['first']).to_numpy()\n"
         "    out['growth'] = g\n"
         "    serial = (out['year'] * 12 + out['month']).to_numpy()\n"
         "    nxt = np.append(g[1:], np.nan)\n"
         "    follows = np.append(serial[1:] == serial[:-1] + 1, False)\n"
         "    out['growth2'] = np.where(follows, nxt, np.nan)\n"
         "    logs = pd.Series(np.log1p(g))\n"
         "    for n, col in ((3, 'growthhalf'), (6, 'growth1year'), (12, 'growth2year'),\n"
         "                   (24, 'growth3year')):\n"
         "        out[col] = np.expm1(logs.rolling(n).sum()).to_numpy()\n"
         "    out['price1'] = m['first'].to_numpy()\n"
         "    out['price2'] = m['last'].to_numpy()\n"
         "    frames.append(out)\n"
         "table = pd.concat(frames, ignore_index=True).round(6)\n"
         "con = sqlite3.connect('"
      << database.string()
      << "')\n"
         "table.to_sql('week52top', con, if_exists='replace', index=False)\n"
         "con.commit()\n"
         "con.close()\n"
         "print(time.perf_counter() - t, len(table))\n";
  FILE* pipe = popen(("/usr/bin/python3 " + script.string()).c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf %ld", &seconds, &rows) != 2) seconds = -1;
  pclose(pipe);
  return seconds;
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
  using namespace quillon;
  const int stocks = argc > 1 ? std::atoi(argv[1]) : 1000;
  const auto home = std::filesystem::temp_directory_path() / "quillon-growth-bench";
  std::filesystem::remove_all(home);
  std::printf("demo home of %d stocks, each with its terminal history ...\n", stocks);
  DemoOptions options;
  options.stocks = stocks;
  options.priceStocks = stocks;
  options.stockdataStocks = 0;
  CreateDemoHome(home, options);
  const TerminalFolders folders = HomeFolder(home).terminal();

  std::vector<std::string> codes = {kIndexCode};
  for (const DemoStock& stock : MakeDemoUniverse(stocks, options.seed).stocks) {
    codes.push_back(stock.code);
  }
  AppDatabase database;
  database.open(std::make_unique<SqliteBackend>(home / "server.db"));
  QuietPrompter prompter;
  SilentProgress progress;

  // End to end, as a user runs it: the price store up to date, as a refresh leaves it.
  const auto storeFile = home / "data" / kPriceStoreFileName;
  {
    PriceStore built(storeFile, folders);
    built.update(nullptr, progress);
  }
  double best = 1e9;
  long long rows = 0;
  for (int run = 0; run < 3; ++run) {
    PriceStore store(storeFile, folders);
    GrowthTableBuilder builder(database, store, prompter, DataYears(DataYears::kDefault));
    const auto start = std::chrono::steady_clock::now();
    rows = builder.build(GrowthBuild::Monthly, codes, progress).rows;
    best = std::min(best, Seconds(start));
  }
  std::printf("monthly builder: %lld rows for %zu codes in %.3f s\n", rows, codes.size(), best);

  // The writes alone: the rows computed first, then inserted as the builder inserts them (one
  // prepared statement, one transaction), rolled back; and the whole warm build, whose rest is
  // clearing the old rows and the commit.
  PriceStore warm(storeFile, folders);
  std::vector<GrowthRow> computed;
  for (const std::string& code : codes) {
    if (const auto history = warm.load(code)) {
      for (GrowthRow& row : MonthlyGrowthRows(code, *history, DataYears(DataYears::kDefault)))
        computed.push_back(std::move(row));
    }
  }
  if (static_cast<long long>(computed.size()) != rows) std::printf("row counts differ!\n");
  double insertBest = 1e9;
  for (int run = 0; run < 3; ++run) {
    AppDatabase::Transaction transaction(database);
    auto insert = database.prepare(
        "insert into Week52Top([code],[year],[month],[growth],[growthhalf],[growth2],"
        "[growth1year],[growth2year],[growth3year],[price1],[price2],[date1],[date2],"
        "[moneyavg],[moneyavgshort],[moneyavgmiddle])values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const auto value = [](const std::optional<double>& v) {
      return v ? SqlParam(*v) : SqlParam(std::monostate());
    };
    SqlParams values;
    const auto start = std::chrono::steady_clock::now();
    for (const GrowthRow& row : computed) {
      values.assign({row.code, std::int64_t{row.year}, std::int64_t{row.month}, value(row.growth),
                     value(row.growthhalf), value(row.growth2), value(row.growth1year),
                     value(row.growth2year), value(row.growth3year), value(row.price1),
                     value(row.price2), std::monostate(), std::monostate(), std::monostate(),
                     std::monostate(), std::monostate()});
      insert.execute(values);
    }
    insertBest = std::min(insertBest, Seconds(start));
  }
  GrowthTableBuilder warmBuilder(database, warm, prompter, DataYears(DataYears::kDefault));
  double warmBest = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    warmBuilder.build(GrowthBuild::Monthly, codes, progress);
    warmBest = std::min(warmBest, Seconds(start));
  }
  std::printf("inserts: %lld rows in %.3f s: %.0f rows a second (goal: 500,000 or more)\n", rows,
              insertBest, static_cast<double>(rows) / insertBest);
  std::printf(
      "the build with every history parsed already: %.3f s (%.0f rows a second with "
      "clearing the old rows and the commit)\n",
      warmBest, static_cast<double>(rows) / warmBest);

  long pandasRows = 0;
  const double pandas = PandasSeconds(folders.studiesExport, home / "pandas.db", pandasRows);
  if (pandas > 0) {
    std::printf("pandas: %ld rows in %.3f s; ratio pandas / ours: %.1fx (goal: at least 20x)\n",
                pandasRows, pandas, pandas / best);
  } else {
    std::printf("pandas: not available (install python3-pandas)\n");
  }
  std::filesystem::remove_all(home);
  return 0;
}
