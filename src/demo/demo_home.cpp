#include "demo/demo_home.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "core/app/cache_rebuild.h"
#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/prompter.h"
#include "core/data/cache_files.h"
#include "core/db/app_database.h"
#include "core/db/data_market_set.h"
#include "core/db/database_opener.h"
#include "core/db/schema.h"
#include "core/fundamentals/fhs_select.h"
#include "core/home/app_settings.h"
#include "core/home/quillon_ini.h"
#include "core/import/local_file_import.h"
#include "core/import/market_import.h"
#include "core/import/price_import.h"
#include "core/import/stock_import.h"
#include "core/import/table_import.h"
#include "core/login/login_session.h"
#include "core/login/password_hash.h"
#include "core/state/app_state.h"
#include "demo/demo_random.h"
#include "demo/demo_terminal.h"
#include "demo/demo_universe.h"

namespace quillon {
namespace {

using std::chrono::sys_days;

const char* const kConceptBlocks[] = {"新能源",   "物联网",   "稀土永磁", "高铁",     "三网融合",
                                      "低碳经济", "生物育种", "云计算",   "锂电池",   "智能电网",
                                      "文化传媒", "海工装备", "节能环保", "新材料",   "移动支付",
                                      "水利建设", "页岩气",   "保障房",   "医疗器械", "创投"};

// A value as a CSV cell: quoted when it holds a separator, a quote or a line end.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A number as a person writes it: the made-up figures are sums and products of decimals, whose
// last bits are noise ("9.540000000000001"); fifteen significant digits hold every figure the
// demo makes (cents of amounts up to a hundred billion), and the shortest text of the rounded
// value carries no noise.
std::string CsvNumber(double value) {
  const double rounded = std::strtod(Format("%.15g", value).c_str(), nullptr);
  char text[32];
  auto* const end = std::to_chars(std::begin(text), std::end(text), rounded).ptr;
  return std::string(text, end);
}

// A table's import file, named as the command names its kind: "holdings".
std::string FileName(const TableImport& table) {
  return std::string(FindImportFileKind(table.kind).name);
}

// A single-precision figure (the FHS file keeps floats) in the shortest text of that float.
std::string CsvSingle(float value) {
  char text[32];
  auto* const end = std::to_chars(std::begin(text), std::end(text), value).ptr;
  return std::string(text, end);
}

// An amount in the decimals of its unit (亿元 to the million: two).
std::string CsvAmount(double value, int decimals) {
  return CsvNumber(std::round(value * std::pow(10, decimals)) / std::pow(10, decimals));
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + CsvCell(cell);
  return line + "\n";
}

// The header of an import file: each column's Chinese title.
std::string CsvHeader(const std::vector<ImportColumn>& columns) {
  std::vector<std::string> titles;
  titles.reserve(columns.size());
  for (const ImportColumn& column : columns) titles.emplace_back(column.names.front());
  return CsvLine(titles);
}

// The last close on or before a day, or nothing before the first bar.
std::optional<double> CloseOn(const std::vector<DemoBar>& bars, sys_days day) {
  std::optional<double> close;
  for (const DemoBar& bar : bars) {
    if (bar.day > day) break;
    close = bar.close;
  }
  return close;
}

// The quarters of the holdings: those of two years and of one year before the data year.
std::vector<sys_days> QuarterEnds(const DataYears& years) {
  std::vector<sys_days> ends;
  for (const int year : {years.holdingsYear(), years.holdingsYear() + 1}) {
    for (const auto& [month, day] : {std::pair{3, 31}, {6, 30}, {9, 30}, {12, 31}}) {
      ends.push_back(MakeDay(year, month, day));
    }
  }
  return ends;
}

// An import of the demo's own files must write them whole.
void DemoImport(const char* what, const ImportReport& report) {
  if (!report.written) {
    throw std::runtime_error(std::string("the demo's ") + what +
                             " could not be imported: " + ImportReportText(report, what));
  }
}

void WriteOrThrow(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (!WriteFileAtomically(path, bytes, error)) {
    throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
  }
}

// Whether a file's text has a line after its header.
bool HasRows(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end != std::string_view::npos && end + 1 < text.size();
}

class DemoWriter {
 public:
  DemoWriter(AppDatabase& database, const DemoUniverse& universe, const DemoOptions& options,
             std::filesystem::path importFolder)
      : database_(database),
        importFolder_(std::move(importFolder)),
        universe_(universe),
        options_(options),
        years_(universe.era.dataYear),
        quarterEnds_(QuarterEnds(years_)),
        random_(options.seed ^ 0x5eed) {
    const auto histories = DemoHistoryStocks(universe, options.priceStocks);
    historyStocks_.insert(histories.begin(), histories.end());
    pricesOut_ << CsvHeader(PriceImportColumns());
  }

  // The stocks, their yearly figures, the market figures, the holdings, shareholder counts,
  // sectors, turnover averages, adjusted and daily prices go through the import, as a user's
  // files would; the user's own tables are written straight.
  void writeAll() {
    inTransaction([&] { writeParameters(); });
    importStocks();
    importMarket();
    for (const TableImport& table : ImportableTables()) {
      tableFiles_[FileName(table)] = CsvHeader(table.columns);
    }
    inTransaction([&] {
      writeBlocks();
      writeIndexHistory();
      for (std::size_t i = 0; i < universe_.stocks.size(); ++i) writeStockHistory(i);
      writeStakes();
      writePairs();
      writeBuyRecord();
    });
    for (const TableImport& table : ImportableTables()) {
      std::string& file = tableFiles_[FileName(table)];
      SilentProgress silent;
      // A file of no rows has nothing to write (a small demo may leave a table empty).
      const bool hasRows = HasRows(file);
      CsvInput csv = saved(FileName(table) + ".csv", file);
      if (hasRows) {
        DemoImport(table.table.data(), ImportTable(database_, std::move(csv), {}, table, silent));
      }
    }
    SilentProgress silent;
    pricesOut_.flush();
    pricesOut_.close();
    if (!pricesOut_) throw std::runtime_error("cannot write " + pricesFile().string());
    const bool hasRows = priceRows_ > 0;
    CsvInput prices = opened(pricesFile());
    if (hasRows) DemoImport("prices", ImportPrices(database_, std::move(prices), {}, silent));
  }

  // Adds a file's line and counts it as a row of the database.
  void addLine(const char* file, const std::vector<std::string>& cells) {
    tableFiles_[file] += CsvLine(cells);
    ++rows_;
  }

  long long rows() const { return rows_; }
  const std::vector<std::array<float, 6>>& fhsFigures() const { return fhs_; }

 private:
  // A demo file written into the import folder and let go, read back through the import a piece
  // at a time, as a user's file is read.
  CsvInput saved(const std::string& name, std::string& text) {
    const std::filesystem::path file = importFolder_ / name;
    WriteOrThrow(file, text);
    std::string().swap(text);
    return opened(file);
  }

  static CsvInput opened(const std::filesystem::path& file) {
    ImportReport report;
    std::unique_ptr<CsvSource> source = OpenImportFile(file, TextEncoding::Utf8, report);
    if (!source)
      throw std::runtime_error("the demo cannot read " + file.string() + ": " + report.error);
    return CsvInput(std::move(source));
  }

  void inTransaction(const std::function<void()>& write) {
    AppDatabase::Transaction transaction(database_);
    write();
    transaction.commit();
  }

  void insert(const std::string& sql, const SqlParams& params) {
    database_.execute(sql, params);
    ++rows_;
  }

  void writeParameters() {
    const std::string now = LocalTimeText();
    insert("insert into inuse(inuse,updatetime,version,curtime,curyear) values(?,?,?,?,?)",
           {std::string("0"), now, std::string("1033"), now, std::to_string(years_.data())});
    insert(
        "insert into [user](loginname,pass,name,phone,qq,address,email,msn,applydate) "
        "values(?,?,?,?,?,?,?,?,?)",
        {std::string("demo"), HashPassword("demo"), std::string("演示用户"), std::string(""),
         std::string(""), std::string("深圳"), std::string("demo@example.com"), std::string(""),
         now.substr(0, 10)});
  }

  // The stock list reads shares in 亿股 and the market value in 亿元; the market is made in
  // 万股 and 万元.
  static double Yi(double tenThousands) { return tenThousands / 10000.0; }

  // The stocks and their yearly figures, as the import's files hold them, through the import.
  void importStocks() {
    std::string stocks = CsvHeader(StockColumns());
    std::string years = CsvHeader(YearColumns());
    for (const DemoStock& s : universe_.stocks) {
      stocks += CsvLine({s.code,
                         s.name,
                         s.legalRep,
                         s.industry,
                         CsvNumber(Yi(s.totalShares)),
                         CsvNumber(Yi(s.floatShares)),
                         CsvAmount(Yi(s.marketValue), 2),
                         s.website,
                         s.listDate,
                         CsvNumber(s.price),
                         CsvNumber(s.pe),
                         CsvNumber(s.roe),
                         CsvNumber(s.pb),
                         CsvNumber(s.ps),
                         CsvNumber(s.debtRatio),
                         CsvNumber(s.grossMargin),
                         CsvNumber(s.avgRoe),
                         CsvNumber(s.avgRevenueGrowth),
                         CsvNumber(s.avgProfitGrowth),
                         CsvNumber(s.avgEquityGrowth)});
      rows_ += s.code.rfind("002", 0) == 0 ? 3 : 2;  // stockinfo, baseinfo, zxb
      for (std::size_t slot = 0; slot < s.years.size(); ++slot) {
        const DemoYear& year = s.years[slot];
        if (!year.netProfit) continue;
        std::vector<std::string> cells = {
            s.code, std::to_string(universe_.era.firstYear() + static_cast<int>(slot))};
        for (const auto& field : year.fields()) {
          cells.push_back(field ? CsvNumber(*field) : std::string());
        }
        years += CsvLine(cells);
        rows_ += year.pe && year.pb ? 2 : 1;  // yearfigures and the year's PE and PB table
      }
    }
    DemoImport("stocks", ImportStocks(database_, saved("stocks.csv", stocks), {}));
    SilentProgress silent;
    DemoImport("years", ImportYears(database_, saved("years.csv", years), {}, silent));
  }

  // Each index's PE, PB and ROE per year, from the sums of its members: the CSI 300 and the
  // Shenzhen component take the largest companies by book value; through the import.
  void importMarket() {
    std::vector<const DemoStock*> bySize;
    for (const DemoStock& s : universe_.stocks) bySize.push_back(&s);
    std::sort(bySize.begin(), bySize.end(), [](const DemoStock* a, const DemoStock* b) {
      return a->years.back().equity.value_or(0) > b->years.back().equity.value_or(0);
    });
    std::map<std::string, std::vector<const DemoStock*>> members;
    for (std::size_t i = 0; i < bySize.size(); ++i) {
      if (i < 300) members["hs300"].push_back(bySize[i]);
      if (bySize[i]->code[0] == '6') members["shanga"].push_back(bySize[i]);
      if (bySize[i]->code[0] != '6' && members["shenchen"].size() < 40) {
        members["shenchen"].push_back(bySize[i]);
      }
    }
    std::map<std::string, std::string> values;
    for (const auto& [index, stocks] : members) {
      std::map<std::string, double> sums;
      for (const char* measure : {"pe", "pb", "roe"}) {
        double total = 0;
        int years = 0;
        double latest = 0;
        for (int year = years_.marketOldest(); year <= years_.marketNewest(); ++year) {
          const double figure = indexFigure(stocks, year, measure);
          values[index + std::to_string(year) + measure] = Format("%.2f", figure);
          total += figure;
          ++years;
          latest = figure;
        }
        values[index + measure] = Format("%.2f", latest);
        values[index + "avg" + measure] = Format("%.2f", total / years);
      }
    }
    std::string file = CsvHeader(MarketImportColumns());
    for (const char* index : {"hs300", "shanga", "shenchen"}) {
      const auto line = [&](const std::string& year, const std::string& key) {
        file += CsvLine({index, year, values[index + key + "pe"], values[index + key + "pb"],
                         values[index + key + "roe"]});
      };
      line("现在", "");
      line("平均", "avg");
      for (int year = years_.marketOldest(); year <= years_.marketNewest(); ++year) {
        line(std::to_string(year), std::to_string(year));
      }
    }
    DemoImport("market", ImportMarket(database_, saved("market.csv", file), {}));
    rows_ += 2;  // market and market2
  }

  double indexFigure(const std::vector<const DemoStock*>& stocks, int year,
                     const std::string& measure) const {
    double value = 0;
    double profit = 0;
    double equity = 0;
    const auto slot = static_cast<std::size_t>(year - universe_.era.firstYear());
    for (const DemoStock* s : stocks) {
      const DemoYear& y = s->years[slot];
      if (!y.price || !y.netProfit) continue;
      value += *y.price * s->totalShares;
      profit += *y.netProfit;
      equity += *y.equity;
    }
    if (measure == "pe") return profit > 0 ? value / profit : 0;
    if (measure == "pb") return equity > 0 ? value / equity : 0;
    return equity > 0 ? profit / equity * 100 : 0;
  }

  void writeBlocks() {
    for (const char* block : kConceptBlocks) writeBlock(block, 0);
    for (const std::string& industry : universe_.industries) writeBlock(industry, 1);
  }

  // A sector's row of block3; the import lists its name in block or block2 by its type.
  void writeBlock(const std::string& name, int type) {
    const double scale1 = random_.uniform(1.0, 25.0);
    const double money1 = random_.uniform(5.0, 400.0);
    const double scale2 = random_.uniform(0.7, 1.3);
    const double money2 = random_.uniform(0.6, 1.5);
    addLine("sectors", {name, std::to_string(type), CsvNumber(std::round(scale1 * 100) / 100),
                        CsvNumber(std::round(scale1 * scale2 * 100) / 100),
                        CsvNumber(std::round(money1 * 100) / 100),
                        CsvNumber(std::round(money1 * money2 * 100) / 100)});
    ++rows_;  // the name's row
  }

  // Fund holdings, shareholder counts, adjusted prices, turnover averages, daily prices and
  // the FHS figures of one stock, all from its one price history.
  void writeStockHistory(std::size_t index) {
    const DemoStock& s = universe_.stocks[index];
    const std::vector<DemoBar> bars = DemoPriceBars(universe_, s);
    std::array<float, 6> fhs{};

    if (random_.chance(0.6)) {
      double held = s.floatShares * random_.uniform(0.01, 0.2);
      std::vector<double> holdings;
      for (const sys_days end : quarterEnds_) {
        const auto close = CloseOn(bars, end);
        held = std::min(s.floatShares * 0.6, held * random_.uniform(0.75, 1.35));
        holdings.push_back(held);
        if (!close) continue;
        addLine("holdings", {s.code, DateText(end), std::to_string(random_.between(1, 80)),
                             CsvNumber(std::round(held)), CsvNumber(*close),
                             CsvNumber(std::round(held * *close)),
                             CsvNumber(std::round(held / s.floatShares * 10000) / 100),
                             CsvNumber(std::round(held / s.totalShares * 10000) / 100)});
      }
      // Rise of the holding over two years, one year and the last quarter, in percent.
      fhs[0] = static_cast<float>((holdings[7] / holdings[0] - 1) * 100);
      fhs[1] = static_cast<float>((holdings[7] / holdings[3] - 1) * 100);
      fhs[2] = static_cast<float>((holdings[7] / holdings[6] - 1) * 100);
    }
    const auto riseSince = [&](sys_days from) -> float {
      const auto start = CloseOn(bars, from);
      const auto end = CloseOn(bars, quarterEnds_.back());
      return start && end ? static_cast<float>((*end / *start - 1) * 100) : 0.0f;
    };
    fhs[3] = riseSince(quarterEnds_[0]);
    fhs[4] = riseSince(quarterEnds_[3]);
    fhs[5] = riseSince(quarterEnds_[6]);
    fhs_.push_back(fhs);

    double holders = std::exp(random_.normal(std::log(60000.0), 0.7));
    // The shareholder counts of the data year and the three before it, the adjusted prices of
    // the data year and the two before it.
    for (int year = years_.data() - 3; year <= years_.data(); ++year) {
      for (const int month : {3, 6, 9, 12}) {
        holders *= random_.uniform(0.85, 1.15);
        addLine("holders",
                {s.code, DateText(MakeDay(year, month, month == 6 || month == 9 ? 30 : 31)),
                 CsvNumber(std::round(holders))});
      }
    }
    for (int year = years_.data() - 2; year <= years_.data(); ++year) {
      for (int month = 1; month <= 12; ++month) {
        const sys_days monthEnd = std::chrono::year_month_day_last(
            std::chrono::year(year),
            std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month))));
        if (const auto close = CloseOn(bars, monthEnd)) {
          addLine("fqprice", {s.code, DateText(monthEnd), CsvNumber(*close)});
        }
      }
    }
    if (index < 500) writeTurnover(s);
    // Daily prices, as long as the terminal's, for an evenly spread subset of the stocks, and
    // for every stock the terminal has files of: a home made from the import files alone has
    // every history the demo's terminal gives.
    const std::size_t every =
        std::max<std::size_t>(1, universe_.stocks.size() / std::max(1, options_.stockdataStocks));
    const bool subset =
        index % every == 0 && static_cast<int>(stockdataCodes_.size()) < options_.stockdataStocks;
    if (subset) stockdataCodes_.push_back(s.code);
    if (subset || historyStocks_.contains(index)) addPrices(s.code, bars);
  }

  // The index's daily prices, as the terminal's.
  void writeIndexHistory() { addPrices("999999", DemoIndexBars(universe_)); }

  void addPrices(const std::string& code, const std::vector<DemoBar>& bars) {
    for (const DemoBar& bar : bars) {
      pricesOut_ << CsvLine({code, DateText(bar.day), CsvNumber(bar.close),
                             CsvNumber(std::round(bar.volume / 100)), CsvNumber(bar.open),
                             CsvNumber(bar.high), CsvNumber(bar.low), CsvNumber(bar.amount)});
      ++rows_;
      ++priceRows_;
    }
  }

  // Twenty values of each averaging window, oldest first.
  void writeTurnover(const DemoStock& s) {
    for (const char* window : {"7", "15", "30", "90", "120", "250", "360"}) {
      double rate = s.turnover * 100 * random_.uniform(0.6, 1.4);
      for (int i = 0; i < 20; ++i) {
        rate = std::max(0.05, rate * random_.uniform(0.9, 1.1));
        addLine("turnover", {s.code, CsvNumber(std::round(rate * 100) / 100), window});
      }
    }
  }

  // Stakes of two parents in companies that have terminal files, bought two years and one year
  // before the data year.
  void writeStakes() {
    const std::vector<std::size_t> children = DemoHistoryStocks(universe_, options_.priceStocks);
    if (children.size() < 6) return;
    const DemoStock& bank = universe_.stocks.front();
    const DemoStock& holding = universe_.stocks[universe_.stocks.size() / 2];
    const struct {
      const DemoStock& parent;
      std::size_t child;
      sys_days bought;
      int years;  // lock-up
    } stakes[] = {{bank, children[1], MakeDay(years_.shifted(2010), 3, 15), 1},
                  {bank, children[3], MakeDay(years_.shifted(2010), 9, 8), 3},
                  {bank, children[5], MakeDay(years_.shifted(2011), 6, 20), 0},
                  {holding, children[2], MakeDay(years_.shifted(2011), 1, 10), 2},
                  {holding, children[4], MakeDay(years_.shifted(2011), 11, 2), 5}};
    for (const auto& stake : stakes) {
      const DemoStock& child = universe_.stocks[stake.child];
      const auto close = CloseOn(DemoPriceBars(universe_, child), stake.bought);
      if (!close) continue;
      const double shares =
          std::round(child.floatShares * 100.0 * random_.uniform(0.002, 0.02)) * 100.0;
      const double paid = std::round(shares * *close * random_.uniform(0.8, 1.0));
      insert(
          "insert into stockchild(code,childcode,childname,childcount,childvalue,buydate,"
          "oldprice,buyprice,expirationdate) values(?,?,?,?,?,?,?,?,?)",
          {stake.parent.code, child.code, child.name, Format("%.0f", shares), Format("%.0f", paid),
           DateText(stake.bought), Format("%0.2f", *close), Format("%0.2f", paid / shares),
           DateText(stake.bought + std::chrono::days(365 * stake.years))});
    }
  }

  // Pairs of stocks with daily prices in stockdata, the first with a start date.
  void writePairs() {
    for (std::size_t i = 0; i + 1 < stockdataCodes_.size() && i < 6; i += 2) {
      insert("insert into stockwave(code,code2,date,date2) values(?,?,?,?)",
             {stockdataCodes_[i], stockdataCodes_[i + 1],
              Format("%d%02zu15093000", years_.data(), i + 3),
              i == 0 ? years_.shiftedDate("2012-01-04") : std::string()});
    }
  }

  // Two stocks bought, one bought and sold, one tracked.
  void writeBuyRecord() {
    if (universe_.stocks.size() < 8) return;
    // The dates are those of the data year 2012, moved to the demo's.
    const auto row = [&](std::size_t index, const char* date, const char* date2,
                         const char* status) {
      const DemoStock& s = universe_.stocks[index];
      insert("insert into buystock(code,name,date,date2,status) values(?,?,?,?,?)",
             {s.code, s.name, years_.shiftedDate(date),
              *date2 ? SqlParam(years_.shiftedDate(date2)) : SqlParam(std::monostate()),
              std::string(status)});
    };
    const std::size_t step = universe_.stocks.size() / 8;
    row(step * 1, "2012-03-05", "", "买入");
    row(step * 3, "2012-06-11", "", "买入");
    row(step * 5, "2011-11-21", "2012-04-16", "卖出");
    row(step * 7, "2012-09-03", "", "跟踪");
  }

  AppDatabase& database_;
  std::filesystem::path importFolder_;
  const DemoUniverse& universe_;
  const DemoOptions& options_;
  const DataYears years_;
  const std::vector<sys_days> quarterEnds_;
  DemoRandom random_;
  long long rows_ = 0;
  std::vector<std::string> stockdataCodes_;
  // The stocks the terminal's files are written for.
  std::set<std::size_t> historyStocks_;
  // The daily prices, the largest file, go to it as they are made.
  std::filesystem::path pricesFile() const { return importFolder_ / "prices.csv"; }
  std::ofstream pricesOut_{pricesFile(), std::ios::binary | std::ios::trunc};
  long long priceRows_ = 0;
  std::map<std::string, std::string, std::less<>> tableFiles_;
  std::vector<std::array<float, 6>> fhs_;
};

// Per industry: the averages of ROE, ROA, net margin, asset turnover and gross margin, then each
// of them for the years four before the data year down to nine before it.
Table IndustryRows(const DemoUniverse& universe) {
  Table rows;
  const int newest = DataYears(universe.era.dataYear).industryNewest();
  for (const std::string& industry : universe.industries) {
    std::array<std::array<double, 6>, 5> yearly{};
    for (int year = newest; year >= universe.era.firstYear(); --year) {
      const auto slot = static_cast<std::size_t>(year - universe.era.firstYear());
      double profit = 0;
      double equity = 0;
      double assets = 0;
      double revenue = 0;
      double gross = 0;
      for (const DemoStock& s : universe.stocks) {
        const DemoYear& y = s.years[slot];
        if (s.industry != industry || !y.netProfit) continue;
        profit += *y.netProfit;
        equity += *y.equity;
        assets += *y.totalAssets;
        revenue += *y.revenue;
        gross += *y.revenue * *y.grossMargin / 100;
      }
      const auto column = static_cast<std::size_t>(newest - year);
      yearly[0][column] = equity > 0 ? profit / equity * 100 : 0;
      yearly[1][column] = assets > 0 ? profit / assets * 100 : 0;
      yearly[2][column] = revenue > 0 ? profit / revenue * 100 : 0;
      yearly[3][column] = assets > 0 ? revenue / assets : 0;
      yearly[4][column] = revenue > 0 ? gross / revenue * 100 : 0;
    }
    Row row = {industry};
    for (const auto& measure : yearly) {
      double sum = 0;
      for (const double value : measure) sum += value;
      row.push_back(Format("%.2f", sum / 6));
    }
    for (const auto& measure : yearly) {
      for (const double value : measure) row.push_back(Format("%.2f", value));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The industry rows and the FHS figures as the files a user would import.
std::string IndustryFile(const Table& rows, const DataYears& years) {
  std::string file = CsvHeader(IndustryImportColumns(years).columns);
  for (const Row& row : rows) file += CsvLine(row.cells());
  return file;
}

std::string FhsImportFile(const DemoUniverse& universe,
                          const std::vector<std::array<float, 6>>& figures) {
  std::string file = CsvHeader(FhsImportColumns());
  for (std::size_t i = 0; i < figures.size(); ++i) {
    std::vector<std::string> cells = {universe.stocks[i].code};
    for (const float value : figures[i]) cells.push_back(CsvSingle(value));
    file += CsvLine(cells);
  }
  return file;
}

}  // namespace

DemoSummary CreateDemoHome(const std::filesystem::path& home, const DemoOptions& options) {
  if (options.stocks < 1) throw std::runtime_error("a demo needs at least one stock");
  std::filesystem::create_directories(home / "data");
  WriteOrThrow(home / kQuillonIniFileName,
               "; Quillon settings for the demo home: the embedded SQLite database and the\n"
               "; trading terminal's folders inside the home.\n"
               "[database]\nbackend = sqlite\nsqlite_file = server.db\n\n"
               "[terminal]\n"
               "studies_export = terminal/new_tdx/T0002/export\n"
               "positions_export = terminal/kx_rt_zq/T0002/export\n"
               "sz_day = terminal/kx_rt_zq/vipdoc/sz/lday\n"
               "sh_day = terminal/kx_rt_zq/vipdoc/sh/lday\n");
  const HomeFolder demoHome(home);
  std::filesystem::remove(demoHome.sqliteFile());

  const DemoUniverse universe =
      MakeDemoUniverse(options.stocks, options.seed, DemoEra{options.dataYear});
  AppDatabase database;
  database.open(OpenHomeDatabase(demoHome, "", MissingDatabase::Create));
  CreateSchema(database, DataYears(options.dataYear));
  // The import files go where the options say, else into a folder of the home's own that goes.
  const std::filesystem::path importFolder =
      options.importFiles.empty() ? home / "demo-import.tmp" : options.importFiles;
  std::filesystem::create_directories(importFolder);
  DemoWriter writer(database, universe, options, importFolder);
  writer.writeAll();
  if (options.importFiles.empty()) std::filesystem::remove_all(importFolder);

  const int histories = WriteDemoTerminalFiles(universe, demoHome.terminal(), options.priceStocks);
  const Table industries = IndustryRows(universe);
  std::filesystem::remove(demoHome.dataFile(kIndustryFile));
  std::filesystem::remove(demoHome.dataFile(kFhsFile));
  std::vector<std::pair<std::string, std::string>> files = {
      {"industries.csv", IndustryFile(industries, DataYears(options.dataYear))},
      {"fhs.csv", FhsImportFile(universe, writer.fhsFigures())}};
  DemoImport("industries", ImportIndustries(demoHome, ParseCsv(files[0].second), {},
                                            DataYears(options.dataYear)));
  DemoImport("fhs", ImportFhs(demoHome, ParseCsv(files[1].second), {}));
  if (!options.importFiles.empty()) {
    for (const auto& [name, text] : files) WriteOrThrow(options.importFiles / name, text);
  }

  // The demo user's name is offered at the first login.
  WriteRecentNames(home, {"demo"});
  AppSettings settings = ReadAppSettings(home);
  std::error_code error;
  settings.dataYear = options.dataYear;
  if (!WriteAppSettings(home, settings, error)) {
    throw std::runtime_error("cannot write config.ini: " + error.message());
  }
  return {static_cast<int>(universe.stocks.size()), static_cast<int>(industries.size()),
          writer.rows(), histories};
}

namespace {

// The refresh of a new demo home asks nothing; whatever it reports is kept for the failure.
class CollectingPrompter final : public Prompter {
 public:
  void message(const std::string& text) override { messages += text + "\n"; }
  void flash(const std::string& /*text*/) override {}
  bool confirm(const std::string& /*text*/, const std::string& /*caption*/) override {
    return true;
  }
  void open(const std::string& /*target*/) override {}
  std::string messages;
};

}  // namespace

DemoSummary CreateDemoHomeWithCaches(const std::filesystem::path& home,
                                     const DemoOptions& options) {
  const DemoSummary summary = CreateDemoHome(home, options);
  AppState state(home);
  ReadStartupSettings(state);
  AppDatabase database;
  database.open(OpenHomeDatabase(state.home, ""));
  CollectingPrompter prompter;
  if (!RefreshFromServer(database, state, prompter).complete()) {
    throw std::runtime_error("the demo caches could not be filled: " + prompter.messages);
  }
  return summary;
}

}  // namespace quillon
