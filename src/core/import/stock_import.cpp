#include "core/import/stock_import.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "core/base/calendar.h"
#include "core/base/data_years.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/import/derived_fields.h"
#include "core/import/market_import.h"

namespace quillon {
namespace {

using Kind = ImportKind;

SqlParam Value(const std::optional<double>& value) {
  return value ? SqlParam(*value) : SqlParam(std::monostate());
}

// "insert … on conflict (key) do update": the row of a key is replaced, and keeps its place.
std::string UpsertSql(const std::string& table, const std::vector<ImportColumn>& columns,
                      const std::string& key) {
  std::string marks;
  std::string updates;
  for (const ImportColumn& column : columns) {
    const std::string name(column.column);
    marks += marks.empty() ? "?" : ",?";
    if (key.find(name) == std::string::npos) {
      updates.append(updates.empty() ? "" : ",").append(name).append("=excluded.").append(name);
    }
  }
  return "insert into " + table + "(" + ColumnNames(columns) + ") values(" + marks +
         ") on conflict(" + key + ") do update set " + updates;
}

// The yearly figures a stock's derived fields are computed from.
struct YearFigures {
  std::optional<double> roe, revenueGrowth, profitGrowth, equityGrowth, price, eps, bvps, revenue,
      debtRatio, grossMargin;
};
using YearlyFigures = std::map<std::string, std::map<int, YearFigures>>;

std::optional<double> Column(Recordset& rows, const char* name) {
  const std::string text = rows.text(name);
  if (text.empty()) return std::nullopt;
  return ReadDouble(text);
}

YearlyFigures LoadYearlyFigures(AppDatabase& database, int firstYear, int lastYear) {
  YearlyFigures figures;
  Recordset rows = database.query(
      "select code,year,roe,revenuegrowth,profitgrowth,equitygrowth,price,eps,bvps,revenue,"
      "debtratio,grossmargin from yearfigures where year>=? and year<=?",
      {std::int64_t{firstYear}, std::int64_t{lastYear}});
  for (; !rows.isEOF(); rows.moveNext()) {
    figures[rows.text("code")][ReadInt(rows.text("year"))] = {
        Column(rows, "roe"),          Column(rows, "revenuegrowth"), Column(rows, "profitgrowth"),
        Column(rows, "equitygrowth"), Column(rows, "price"),         Column(rows, "eps"),
        Column(rows, "bvps"),         Column(rows, "revenue"),       Column(rows, "debtratio"),
        Column(rows, "grossmargin")};
  }
  return figures;
}

// A figure of the stock's years, by year.
ValueOfYear FigureOf(const std::map<int, YearFigures>& years,
                     std::optional<double> YearFigures::*figure) {
  return [&years, figure](int year) -> std::optional<double> {
    const auto found = years.find(year);
    return found == years.end() ? std::nullopt : found->second.*figure;
  };
}

// Fills the derived fields a stock row lacks from its yearly figures; the names of the fields
// it had to compute.
std::vector<std::string> FillDerivedFields(SqlParams& row, const YearlyFigures& figures,
                                           const DataYears& years) {
  const auto& columns = StockColumns();
  const auto at = [&](std::string_view name) -> SqlParam& {
    return row[ColumnIndex(columns, name)];
  };
  const auto found = figures.find(TextOf(at("code")));
  const std::map<int, YearFigures> none;
  const auto& stockYears = found == figures.end() ? none : found->second;
  const auto newest = stockYears.find(years.data());
  const YearFigures latest = newest == stockYears.end() ? YearFigures{} : newest->second;

  std::vector<std::string> computed;
  const auto fill = [&](std::string_view name, const std::function<std::optional<double>()>& rule) {
    SqlParam& cell = at(name);
    if (!std::holds_alternative<std::monostate>(cell)) return;
    cell = Value(rule());
    computed.emplace_back(name);
  };
  fill("price", [&] { return latest.price; });
  fill("marketvalue", [&] {
    const auto price = NumberOf(at("price"));
    const auto shares = NumberOf(at("totalshares"));
    return price && shares ? std::optional<double>(Cents(*price * *shares)) : std::nullopt;
  });
  fill("pe", [&] { return Ratio(NumberOf(at("price")), latest.eps); });
  fill("roe", [&] { return latest.roe; });
  fill("pb", [&] { return Ratio(NumberOf(at("price")), latest.bvps); });
  fill("ps", [&] {
    // 市值 in 亿元 over 主营收入 in 万元.
    const auto value = NumberOf(at("marketvalue"));
    return Ratio(value ? std::optional<double>(*value * 10000) : std::nullopt, latest.revenue);
  });
  fill("debtratio", [&] { return latest.debtRatio; });
  fill("grossmargin", [&] { return latest.grossMargin; });
  fill("avgroe",
       [&] { return CappedRoeAverage(FigureOf(stockYears, &YearFigures::roe), years.data()); });
  fill("avgrevenuegrowth", [&] {
    return FiveYearMean(FigureOf(stockYears, &YearFigures::revenueGrowth), years.data());
  });
  fill("avgprofitgrowth", [&] {
    return FiveYearMean(FigureOf(stockYears, &YearFigures::profitGrowth), years.data());
  });
  fill("avgequitygrowth", [&] {
    return FiveYearMean(FigureOf(stockYears, &YearFigures::equityGrowth), years.data());
  });
  return computed;
}

// Writes the stock rows, their listing dates, their board and which derived fields were
// computed.
void WriteStocks(AppDatabase& database, const std::vector<SqlParams>& rows,
                 const std::vector<std::vector<std::string>>& computed) {
  const auto& columns = StockColumns();
  auto stock = database.prepare(UpsertSql("stockinfo", columns, "code"));
  auto listing = database.prepare(
      "insert into baseinfo(code,date) values(?,?) on conflict(code) do update set "
      "date=excluded.date");
  auto unlisted = database.prepare("delete from baseinfo where code=?");
  auto sme = database.prepare("insert into zxb(code) values(?) on conflict(code) do nothing");
  auto notSme = database.prepare("delete from zxb where code=?");
  auto forget = database.prepare("delete from importcomputed where code=?");
  auto remember = database.prepare("insert into importcomputed(code,field) values(?,?)");
  const std::size_t listDate = ColumnIndex(columns, "listdate");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SqlParams& row = rows[i];
    const std::string code = TextOf(row[0]);
    stock.execute(row);
    if (std::holds_alternative<std::monostate>(row[listDate])) {
      unlisted.execute({code});
    } else {
      listing.execute({code, row[listDate]});
    }
    // The SME board's codes start with 002.
    (code.rfind("002", 0) == 0 ? sme : notSme).execute({code});
    forget.execute({code});
    for (const std::string& field : computed[i]) remember.execute({code, field});
  }
}

// The derived fields recorded as computed, computed anew: for the given codes, or for every
// stock when none are given (a new data year moves every stock's slots).
void RecomputeDerivedFields(AppDatabase& database, const DataYears& years,
                            const std::set<std::string>* codes) {
  std::map<std::string, std::set<std::string>> fields;
  {
    Recordset rows = database.query("select code,field from importcomputed");
    for (; !rows.isEOF(); rows.moveNext()) {
      const std::string code = rows.text("code");
      if (codes == nullptr || codes->contains(code)) fields[code].insert(rows.text("field"));
    }
  }
  if (fields.empty()) return;
  const auto& columns = StockColumns();
  std::vector<SqlParams> stocks;
  {
    Recordset rows = database.query("select " + ColumnNames(columns) + " from stockinfo");
    for (; !rows.isEOF(); rows.moveNext()) {
      const auto stockFields = fields.find(rows.text("code"));
      if (stockFields == fields.end()) continue;
      SqlParams row;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string text = rows.text(static_cast<int>(c));
        const bool recomputed = stockFields->second.contains(std::string(columns[c].column));
        // What is stored comes back as it was: no value stays none, a number keeps its bits.
        if (recomputed || text.empty()) {
          row.emplace_back(std::monostate());
        } else if (columns[c].kind == Kind::Number) {
          row.emplace_back(rows.number(static_cast<int>(c)));
        } else {
          row.emplace_back(text);
        }
      }
      stocks.push_back(std::move(row));
    }
  }
  const YearlyFigures figures = LoadYearlyFigures(database, years.data() - 4, years.data());
  std::vector<std::vector<std::string>> computed;
  computed.reserve(stocks.size());
  for (SqlParams& row : stocks) computed.push_back(FillDerivedFields(row, figures, years));
  WriteStocks(database, stocks, computed);
}

// The newest year for which at least half of the database's stocks with yearly figures have
// them, with the two counts: one early report does not move the market to a new year.
struct YearOfMostStocks {
  int year = 0;
  std::int64_t stocksOfYear = 0;
  std::int64_t stocks = 0;
};
std::optional<YearOfMostStocks> FindYearOfMostStocks(AppDatabase& database) {
  std::int64_t stocks = 0;
  {
    Recordset total = database.query("select count(distinct code) as stocks from yearfigures");
    if (!total.isEOF()) stocks = ReadInt(total.text("stocks"));
  }
  std::optional<YearOfMostStocks> found;
  Recordset years = database.query(
      "select year,count(distinct code) as stocks from yearfigures group by year order by year");
  for (; !years.isEOF(); years.moveNext()) {
    const std::int64_t ofYear = ReadInt(years.text("stocks"));
    if (ofYear * 2 >= stocks) found = YearOfMostStocks{ReadInt(years.text("year")), ofYear, stocks};
  }
  return found;
}

// After the data year moved: the market's current values and averages belong to the old ten
// years.
void RecomputeForNewYear(AppDatabase& database, const DataYears& years, ImportReport& report) {
  if (RecomputeMarketSummaries(database, years)) {
    report.notes.push_back(Format("市场估值的现在值和平均值已按 %d 到 %d 年重新计算",
                                  years.marketOldest(), years.marketNewest()));
  }
}

// A yearly row's missing growth rates, ROE, PE and PB, from the row and the year before it.
void FillYearlyFields(SqlParams& row, const SqlParams* previous) {
  const auto& columns = YearColumns();
  const auto index = [&](std::string_view name) { return ColumnIndex(columns, name); };
  const auto fill = [&](std::string_view name, std::optional<double> value) {
    SqlParam& cell = row[index(name)];
    if (std::holds_alternative<std::monostate>(cell) && value) cell = Cents(*value);
  };
  const auto here = [&](std::string_view name) { return NumberOf(row[index(name)]); };
  const auto before = [&](std::string_view name) -> std::optional<double> {
    return previous == nullptr ? std::nullopt : NumberOf((*previous)[index(name)]);
  };
  const auto growth = [](std::optional<double> now, std::optional<double> then,
                         bool signedBase) -> std::optional<double> {
    if (!now || !then || *then == 0 || (!signedBase && *then < 0)) return std::nullopt;
    return (*now - *then) / std::abs(*then) * 100;
  };
  fill("revenuegrowth", growth(here("revenue"), before("revenue"), false));
  fill("profitgrowth", growth(here("netprofit"), before("netprofit"), true));
  fill("equitygrowth", growth(here("equity"), before("equity"), false));
  const auto equity = here("equity");
  if (equity && *equity > 0 && here("netprofit")) fill("roe", *here("netprofit") / *equity * 100);
  fill("pe", Ratio(here("price"), here("eps")));
  fill("pb", Ratio(here("price"), here("bvps")));
}

// The rows of the database for the file's codes, by code and year, as the years file lays them.
std::map<std::pair<std::string, int>, SqlParams> StoredYears(AppDatabase& database) {
  const auto& columns = YearColumns();
  std::map<std::pair<std::string, int>, SqlParams> stored;
  Recordset rows = database.query("select " + ColumnNames(columns) + " from yearfigures");
  for (; !rows.isEOF(); rows.moveNext()) {
    SqlParams row;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string text = rows.text(static_cast<int>(c));
      if (c == 0) {
        row.emplace_back(text);
      } else if (text.empty()) {
        row.emplace_back(std::monostate());
      } else if (c == 1) {
        row.emplace_back(std::int64_t{ReadInt(text)});
      } else {
        row.emplace_back(ReadDouble(text));
      }
    }
    const int year = ReadInt(rows.text(1));
    stored[{rows.text(0), year}] = std::move(row);
  }
  return stored;
}

// The yearly PE and PB tables the rotation selects from: a row where the year has both.
void WriteYearTables(AppDatabase& database, const std::vector<SqlParams>& rows,
                     const std::set<int>& years) {
  struct Statements {
    AppDatabase::Statement clear, insert;
  };
  std::map<int, Statements> byYear;
  for (const int year : years) {
    database.execute(
        Format("create table if not exists [%d] (code text primary key, "
               "pb double precision, pe double precision)",
               year));
    byYear.emplace(
        year,
        Statements{database.prepare(Format("delete from [%d] where code=?", year)),
                   database.prepare(Format("insert into [%d](code,pb,pe) values(?,?,?)", year))});
  }
  const std::size_t pe = ColumnIndex(YearColumns(), "pe");
  const std::size_t pb = ColumnIndex(YearColumns(), "pb");
  for (const SqlParams& row : rows) {
    Statements& statements = byYear.at(ReadInt(TextOf(row[1])));
    statements.clear.execute({row[0]});
    if (NumberOf(row[pe]) && NumberOf(row[pb]))
      statements.insert.execute({row[0], row[pb], row[pe]});
  }
}

}  // namespace

const std::vector<ImportColumn>& StockColumns() {
  static const std::vector<ImportColumn> columns = {
      CodeColumn(),
      {"name", {"证券名称", "name", "名称", "股票名称", "证券简称"}, Kind::Text},
      {"legalrep", {"法人代表", "legal_rep"}, Kind::Text},
      {"industry", {"行业", "industry"}, Kind::Text},
      {"totalshares", {"总股本", "total_shares"}, Kind::Number, false, ImportBound::NotNegative},
      {"floatshares",
       {"流通", "float_shares", "流通股本"},
       Kind::Number,
       false,
       ImportBound::NotNegative},
      {"marketvalue", {"市值", "market_value"}, Kind::Number, false, ImportBound::NotNegative},
      {"website", {"网址", "website"}, Kind::Text},
      {"listdate", {"上市日期", "list_date"}, Kind::Date},
      {"price", {"股价", "price"}, Kind::Number, false, ImportBound::NotNegative},
      {"pe", {"PE", "pe", "市盈率"}},
      {"roe", {"ROE", "roe"}},
      {"pb", {"PB", "pb", "市净率"}},
      {"ps", {"市销率", "ps"}},
      {"debtratio", {"负债率", "debt_ratio"}},
      {"grossmargin", {"毛利率", "gross_margin"}},
      {"avgroe", {"ROE(均)", "avg_roe"}},
      {"avgrevenuegrowth", {"收(均)", "avg_revenue_growth"}},
      {"avgprofitgrowth", {"利(均)", "avg_profit_growth"}},
      {"avgequitygrowth", {"资(均)", "avg_equity_growth"}},
  };
  return columns;
}

const std::vector<ImportColumn>& YearColumns() {
  static const std::vector<ImportColumn> columns = {
      CodeColumn(),
      {"year", {"年份", "year", "年度"}, Kind::Year, true},
      {"revenuegrowth", {"收入增长率", "revenue_growth"}},
      {"profitgrowth", {"净利润增长率", "profit_growth"}},
      {"equitygrowth", {"净资产增长率", "equity_growth"}},
      {"roe", {"ROE", "roe"}},
      {"pe", {"PE", "pe", "市盈率"}},
      {"pb", {"PB", "pb", "市净率"}},
      {"netprofit", {"净利润", "net_profit"}},
      {"grossmargin", {"毛利率", "gross_margin"}},
      {"debtratio", {"资产负债率", "debt_ratio"}},
      {"totalassets", {"总资产", "total_assets"}},
      {"equity", {"股东权益", "equity"}},
      {"eps", {"每股收益", "eps"}},
      {"bvps", {"每股净资产", "bvps"}},
      {"revenue", {"主营收入", "revenue", "营业收入"}},
      {"sellingexp", {"经营费用", "selling_expense", "销售费用"}},
      {"adminexp", {"管理费用", "admin_expense"}},
      {"financeexp", {"财务费用", "finance_expense"}},
      {"operatingprofit", {"营业利润", "operating_profit"}},
      {"nonoperating", {"营业外收支", "non_operating"}},
      {"cashreceived", {"收到的现金", "cash_received"}},
      {"operatingcf", {"经营现金流", "operating_cash_flow"}},
      {"investingcf", {"投资现金流", "investing_cash_flow"}},
      {"financingcf", {"筹资现金流", "financing_cash_flow"}},
      {"price", {"股价", "price"}, Kind::Number, false, ImportBound::NotNegative},
  };
  return columns;
}

void MarkDataUpdated(AppDatabase& database, std::optional<int> dataYear) {
  const std::string now = LocalTimeText();
  const bool updated = dataYear ? database.execute("update inuse set updatetime=?,curyear=?",
                                                   {now, std::to_string(*dataYear)}) > 0
                                : database.execute("update inuse set updatetime=?", {now}) > 0;
  if (updated) return;
  // Without a year the data year stays unknown, for the first yearly figures to set.
  database.execute("insert into inuse(inuse,updatetime,version,curtime,curyear) values(?,?,?,?,?)",
                   {std::string("0"), now, std::string(), now,
                    dataYear ? SqlParam(std::to_string(*dataYear)) : SqlParam(std::monostate())});
}

std::optional<int> PrepareSchema(AppDatabase& database, std::optional<int> dataYear) {
  CreateYearlessSchema(database);
  if (!dataYear) dataYear = DatabaseDataYear(database);
  if (dataYear) CreateSchema(database, DataYears(*dataYear));
  return dataYear;
}

ImportReport ImportStocks(AppDatabase& database, const CsvText& csv, const ImportOptions& options) {
  ImportReport report;
  ImportRows rows = CheckImportRows(csv, StockColumns(), {0});
  if (!AcceptRows(rows, options, report)) return report;
  WriteInOneTransaction(
      database, report, static_cast<long long>(rows.rows.size()), [&](ImportReport& told) {
        const std::optional<int> moved =
            options.dataYear > 0 ? std::optional<int>(options.dataYear) : std::nullopt;
        const std::optional<int> before = PrepareSchema(database, std::nullopt);
        const DataYears years(moved ? *moved : before.value_or(0));
        if (moved) CreateSchema(database, years);
        const YearlyFigures figures = LoadYearlyFigures(database, years.data() - 4, years.data());
        std::vector<std::vector<std::string>> computed;
        for (SqlParams& row : rows.rows) computed.push_back(FillDerivedFields(row, figures, years));
        WriteStocks(database, rows.rows, computed);
        if (moved) RecomputeDerivedFields(database, years, nullptr);
        if (moved && moved != before) RecomputeForNewYear(database, years, told);
        MarkDataUpdated(database, moved);
        told.dataYear = moved;
        return true;
      });
  return report;
}

ImportReport ImportYears(AppDatabase& database, const CsvText& csv, const ImportOptions& options,
                         StudyProgress& progress) {
  ImportReport report;
  ImportRows rows = CheckImportRows(csv, YearColumns(), {0, 1});
  if (!AcceptRows(rows, options, report)) return report;
  WriteInOneTransaction(
      database, report, static_cast<long long>(rows.rows.size()), [&](ImportReport& told) {
        const std::optional<int> current = PrepareSchema(database, std::nullopt);

        // Missing figures from the row and the year before it, in the file or in the database.
        auto stored = StoredYears(database);
        std::map<std::pair<std::string, int>, std::size_t> inFile;
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
          inFile[{TextOf(rows.rows[i][0]), ReadInt(TextOf(rows.rows[i][1]))}] = i;
        }
        std::set<std::string> codes;
        std::set<int> fileYears;
        for (const auto& [key, i] : inFile) {  // in code and year order: the year before is filled
          const std::pair<std::string, int> before{key.first, key.second - 1};
          const auto previousInFile = inFile.find(before);
          const auto previousStored = stored.find(before);
          const SqlParams* previous = previousInFile != inFile.end()
                                          ? &rows.rows[previousInFile->second]
                                      : previousStored != stored.end() ? &previousStored->second
                                                                       : nullptr;
          FillYearlyFields(rows.rows[i], previous);
          codes.insert(key.first);
          fileYears.insert(key.second);
        }

        auto yearly = database.prepare(UpsertSql("yearfigures", YearColumns(), "code,year"));
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
          if (!StepRows(progress, i, rows.rows.size(), "年度数据", told)) return false;
          yearly.execute(rows.rows[i]);
        }

        // The data year follows the stocks of the database, the file's rows now among them.
        std::optional<int> moved;
        if (options.dataYear > 0) {
          moved = options.dataYear;
          if (moved != current) {
            told.notes.push_back(Format("数据年份改为 %d (--data-year)", *moved));
          }
        } else if (const auto found = FindYearOfMostStocks(database);
                   found && (!current || found->year > *current)) {
          moved = found->year;
          const std::string change = current
                                         ? Format("数据年份从 %d 改为 %d", *current, found->year)
                                         : Format("数据年份定为 %d", found->year);
          told.notes.push_back(change +
                               Format(": 数据库里有年度数据的 %lld 只股票中 %lld 只有 %d 年的数据",
                                      static_cast<long long>(found->stocks),
                                      static_cast<long long>(found->stocksOfYear), found->year));
        }
        const DataYears years(moved ? *moved : current.value_or(0));
        if (moved) CreateSchema(database, years);
        WriteYearTables(database, rows.rows, fileYears);
        RecomputeDerivedFields(database, years, moved ? nullptr : &codes);
        if (moved && moved != current) RecomputeForNewYear(database, years, told);
        MarkDataUpdated(database, moved);
        told.dataYear = moved;
        return true;
      });
  return report;
}

}  // namespace quillon
