#include "core/import/stock_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "core/base/calendar.h"
#include "core/base/data_years.h"
#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/data/derived_fields.h"
#include "core/data/stock_fields.h"
#include "core/db/database_error.h"
#include "core/db/schema.h"
#include "core/import/import_stream.h"
#include "core/import/market_import.h"

namespace quillon {
namespace {

using Kind = ImportKind;

SqlParam Value(const std::optional<double>& value) {
  return value ? SqlParam(*value) : SqlParam(std::monostate());
}

// "on conflict(key) do update set" every column but the key's.
std::string UpsertClause(const std::vector<ImportColumn>& columns, const std::string& key) {
  std::string updates;
  for (const ImportColumn& column : columns) {
    const std::string name(column.column);
    if (key.find(name) == std::string::npos) {
      updates.append(updates.empty() ? "" : ",").append(name).append("=excluded.").append(name);
    }
  }
  return "on conflict(" + key + ") do update set " + updates;
}

// The yearly columns' types as the server knows them: the code, the year, then numbers.
std::vector<std::string> YearTypes() {
  std::vector<std::string> types(YearColumns().size(), "double precision");
  types[0] = "text";
  types[1] = "integer";
  return types;
}

// "insert … on conflict (key) do update": the row of a key is replaced, and keeps its place.
std::string UpsertSql(const std::string& table, const std::vector<ImportColumn>& columns,
                      const std::string& key) {
  std::string marks;
  for (std::size_t i = 0; i < columns.size(); ++i) marks += i == 0 ? "?" : ",?";
  return "insert into " + table + "(" + ColumnNames(columns) + ") values(" + marks + ") " +
         UpsertClause(columns, key);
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
  // The years file's columns: the code, the year, then the yearly fields in their order.
  using enum YearlyField;
  const auto fill = [&](YearlyField field, std::optional<double> value) {
    SqlParam& target = row[2 + At(field)];
    if (std::holds_alternative<std::monostate>(target) && value) target = Cents(*value);
  };
  const auto here = [&](YearlyField field) { return NumberOf(row[2 + At(field)]); };
  const auto before = [&](YearlyField field) -> std::optional<double> {
    return previous == nullptr ? std::nullopt : NumberOf((*previous)[2 + At(field)]);
  };
  const auto growth = [](std::optional<double> now, std::optional<double> then,
                         bool signedBase) -> std::optional<double> {
    if (!now || !then || *then == 0 || (!signedBase && *then < 0)) return std::nullopt;
    return (*now - *then) / std::abs(*then) * 100;
  };
  fill(RevenueGrowth, growth(here(Revenue), before(Revenue), false));
  fill(ProfitGrowth, growth(here(NetProfit), before(NetProfit), true));
  fill(EquityGrowth, growth(here(Equity), before(Equity), false));
  const auto equity = here(Equity);
  if (equity && *equity > 0 && here(NetProfit)) fill(Roe, *here(NetProfit) / *equity * 100);
  fill(Pe, Ratio(here(Price), here(Eps)));
  fill(Pb, Ratio(here(Price), here(Bvps)));
}

// A stored yearly row as the years file lays it: numbers as numbers, no value as none.
SqlParams StoredYearRow(Recordset& rows, std::size_t firstColumn) {
  const auto& columns = YearColumns();
  SqlParams row;
  row.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int at = static_cast<int>(firstColumn + c);
    const std::string text = rows.text(at);
    if (c == 0) {
      row.emplace_back(text);
    } else if (text.empty()) {
      row.emplace_back(std::monostate());
    } else if (c == 1) {
      row.emplace_back(std::int64_t{ReadInt(text)});
    } else {
      row.emplace_back(rows.number(at));
    }
  }
  return row;
}

// The yearly PE and PB tables the rotation selects from: a row where the year has both.
class YearTables {
 public:
  explicit YearTables(AppDatabase& database) : database_(database) {}

  void write(const SqlParams& row) {
    const int year = static_cast<int>(std::get<std::int64_t>(row[1]));
    auto found = byYear_.find(year);
    if (found == byYear_.end()) found = byYear_.emplace(year, statementsFor(year)).first;
    Statements& statements = found->second;
    // A code comes once a year in a file: its delete and its insert never meet in a batch.
    if (NumberOf(row[kPe]) && NumberOf(row[kPb])) {
      params_.assign({row[0], row[kPb], row[kPe]});
      statements.put.add(params_);
    } else {
      params_.assign({row[0]});
      statements.clear.execute(params_);
    }
  }

  void flush() {
    for (auto& [year, statements] : byYear_) statements.put.flush();
  }

 private:
  struct Statements {
    AppDatabase::Statement clear;
    BatchInsert put;
  };

  Statements statementsFor(int year) {
    database_.execute(
        Format("create table if not exists [%d] (code text primary key, "
               "pb double precision, pe double precision)",
               year));
    return {database_.prepare(Format("delete from [%d] where code=?", year)),
            BatchInsert(database_, Format("[%d](code,pb,pe)", year),
                        {"text", "double precision", "double precision"},
                        "on conflict(code) do update set pb=excluded.pb,pe=excluded.pe")};
  }
  SqlParams params_;
  AppDatabase& database_;
  std::map<int, Statements> byYear_;
  static constexpr std::size_t kPe = 2 + At(YearlyField::Pe);
  static constexpr std::size_t kPb = 2 + At(YearlyField::Pb);
};

// Whether a yearly row lacks a growth rate, which the year before it gives.
bool LacksGrowth(const SqlParams& row) {
  static constexpr std::array<std::size_t, 3> growths = {2 + At(YearlyField::RevenueGrowth),
                                                         2 + At(YearlyField::ProfitGrowth),
                                                         2 + At(YearlyField::EquityGrowth)};
  return std::ranges::any_of(
      growths, [&](std::size_t at) { return std::holds_alternative<std::monostate>(row[at]); });
}

// The years file's rows into yearfigures and the yearly tables. A row's missing figures come
// from the row and the year before it, in the file or else in the database: in key order the
// year before is the row before or a stored one; in any other order the rows are written as
// given and filled once they all are.
class YearWriter final : public RowWriter {
 public:
  YearWriter(AppDatabase& database, const ImportOptions& options)
      : database_(database), options_(options) {}

  // The year before a row's must come before it.
  KeyOrder keyOrder() const override { return KeyOrder::Ascending; }

  void begin(bool keyTable) override {
    keyTable_ = keyTable;
    current_ = PrepareSchema(database_, std::nullopt);
    upsert_.emplace(database_, "yearfigures(" + ColumnNames(YearColumns()) + ")", YearTypes(),
                    UpsertClause(YearColumns(), "code,year"));
    tables_.emplace(database_);
    codes_.clear();
    last_.clear();
  }

  void write(std::vector<SqlParams>& rows) override {
    for (SqlParams& row : rows) {
      if (!keyTable_) {
        FillYearlyFields(row, previousOf(row));
        tables_->write(row);
      }
      upsert_->add(row);
      const std::string& code = std::get<std::string>(row[0]);
      if (codes_.empty() || *std::prev(codes_.end()) != code) codes_.insert(code);
      if (!keyTable_) last_ = row;
    }
  }

  bool finish(ImportReport& report, StudyProgress& progress) override {
    upsert_->flush();
    if (keyTable_ && !fillWritten(progress)) return false;
    tables_->flush();
    // The data year follows the stocks of the database, the file's rows now among them.
    std::optional<int> moved;
    if (options_.dataYear > 0) {
      moved = options_.dataYear;
      if (moved != current_) {
        report.notes.push_back(Format("数据年份改为 %d (--data-year)", *moved));
      }
    } else if (const auto found = FindYearOfMostStocks(database_);
               found && (!current_ || found->year > *current_)) {
      moved = found->year;
      const std::string change = current_ ? Format("数据年份从 %d 改为 %d", *current_, found->year)
                                          : Format("数据年份定为 %d", found->year);
      report.notes.push_back(change +
                             Format(": 数据库里有年度数据的 %lld 只股票中 %lld 只有 %d 年的数据",
                                    static_cast<long long>(found->stocks),
                                    static_cast<long long>(found->stocksOfYear), found->year));
    }
    const DataYears years(moved ? *moved : current_.value_or(0));
    if (moved) CreateSchema(database_, years);
    RecomputeDerivedFields(database_, years, moved ? nullptr : &codes_);
    if (moved && moved != current_) RecomputeForNewYear(database_, years, report);
    MarkDataUpdated(database_, moved);
    report.dataYear = moved;
    return true;
  }

 private:
  // The year before a row's, when a missing growth rate needs it: the row before in the file,
  // else the stored one.
  const SqlParams* previousOf(const SqlParams& row) {
    const std::int64_t year = std::get<std::int64_t>(row[1]);
    if (!last_.empty() && last_[0] == row[0] && std::get<std::int64_t>(last_[1]) == year - 1) {
      return &last_;
    }
    if (!LacksGrowth(row)) return nullptr;
    // Rows still waiting in the batch are never the year before: in key order that one, when
    // the file has it, is the row before.
    Recordset stored = database_.query(
        "select " + ColumnNames(YearColumns()) + " from yearfigures where code=? and year=?",
        {row[0], year - 1});
    const bool found = !stored.isEOF();
    if (found) stored_ = StoredYearRow(stored, 0);
    stored.close();
    return found ? &stored_ : nullptr;
  }

  // The rows of a file in no known order, written as given, filled now that every one is
  // stored: a page at a time, in key order, each with the year before it.
  bool fillWritten(StudyProgress& progress) {
    const std::string columns = ColumnNames(YearColumns());
    std::string selected;
    for (const ImportColumn& column : YearColumns()) {
      selected.append(selected.empty() ? "y." : ",y.").append(column.column);
    }
    const std::string page =
        "select " + selected +
        ",p.revenue,p.netprofit,p.equity from importkeys k join yearfigures y on "
        "y.code=k.code and y.year=k.year left join yearfigures p on p.code=k.code and "
        "p.year=k.year-1 where k.code>? or (k.code=? and k.year>?) order by k.code,k.year";
    auto update = database_.prepare(
        "update yearfigures set revenuegrowth=?,profitgrowth=?,equitygrowth=?,roe=?,pe=?,pb=? "
        "where code=? and year=?");
    const auto& all = YearColumns();
    const std::size_t width = all.size();
    SqlParam code = std::string();
    SqlParam year = std::int64_t{0};
    for (int pages = 0;; ++pages) {
      if (!progress.step(pages, pages + 1, "年度数据")) return false;
      std::vector<std::pair<SqlParams, SqlParams>> rows;  // a row and the year before
      {
        Recordset found = database_.query(page + Format(" limit %d", 5000), {code, code, year});
        for (; !found.isEOF(); found.moveNext()) {
          SqlParams row = StoredYearRow(found, 0);
          SqlParams previous(width);
          for (int k = 0; k < 3; ++k) {
            const std::string text = found.text(static_cast<int>(width) + k);
            if (!text.empty()) {
              previous[ColumnIndex(all, k == 0   ? "revenue"
                                        : k == 1 ? "netprofit"
                                                 : "equity")] =
                  found.number(static_cast<int>(width) + k);
            }
          }
          rows.emplace_back(std::move(row), std::move(previous));
        }
      }
      if (rows.empty()) return true;
      for (auto& [row, previous] : rows) {
        FillYearlyFields(row, &previous);
        SqlParams values;
        for (const char* name :
             {"revenuegrowth", "profitgrowth", "equitygrowth", "roe", "pe", "pb"}) {
          values.push_back(row[ColumnIndex(all, name)]);
        }
        values.push_back(row[0]);
        values.push_back(row[1]);
        update.execute(values);
        tables_->write(row);
      }
      code = rows.back().first[0];
      year = rows.back().first[1];
    }
  }

  AppDatabase& database_;
  const ImportOptions& options_;
  bool keyTable_ = false;
  std::optional<int> current_;
  std::optional<BatchInsert> upsert_;
  std::optional<YearTables> tables_;
  std::set<std::string> codes_;
  SqlParams last_, stored_;
};

// The stocks file's rows into stockinfo and its tables, their derived fields computed from the
// yearly figures where the file lacks them.
class StockWriter final : public RowWriter {
 public:
  StockWriter(AppDatabase& database, const ImportOptions& options)
      : database_(database), options_(options) {}

  void begin(bool /*keyTable*/) override {
    moved_ = options_.dataYear > 0 ? std::optional<int>(options_.dataYear) : std::nullopt;
    before_ = PrepareSchema(database_, std::nullopt);
    years_ = DataYears(moved_ ? *moved_ : before_.value_or(0));
    if (moved_) CreateSchema(database_, years_);
    figures_ = LoadYearlyFigures(database_, years_.data() - 4, years_.data());
  }

  void write(std::vector<SqlParams>& rows) override {
    std::vector<std::vector<std::string>> computed;
    computed.reserve(rows.size());
    for (SqlParams& row : rows) computed.push_back(FillDerivedFields(row, figures_, years_));
    WriteStocks(database_, rows, computed);
  }

  bool finish(ImportReport& report, StudyProgress& /*progress*/) override {
    if (moved_) RecomputeDerivedFields(database_, years_, nullptr);
    if (moved_ && moved_ != before_) RecomputeForNewYear(database_, years_, report);
    MarkDataUpdated(database_, moved_);
    report.dataYear = moved_;
    return true;
  }

 private:
  AppDatabase& database_;
  const ImportOptions& options_;
  std::optional<int> moved_, before_;
  DataYears years_{0};
  YearlyFigures figures_;
};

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
  // Each yearly field: its column and title as the stock's fields name them, then the other
  // names a file may give it.
  static const std::array<std::vector<std::string_view>, kYearlyFieldCount> kOtherNames = {{
      {"revenue_growth"},
      {"profit_growth"},
      {"equity_growth"},
      {"roe"},
      {"pe", "市盈率"},
      {"pb", "市净率"},
      {"net_profit"},
      {"gross_margin"},
      {"debt_ratio"},
      {"total_assets"},
      {"equity"},
      {"eps"},
      {"bvps"},
      {"revenue", "营业收入"},
      {"selling_expense", "销售费用"},
      {"admin_expense"},
      {"finance_expense"},
      {"operating_profit"},
      {"non_operating"},
      {"cash_received"},
      {"operating_cash_flow"},
      {"investing_cash_flow"},
      {"financing_cash_flow"},
      {"price"},
  }};
  static const std::vector<ImportColumn> columns = [] {
    std::vector<ImportColumn> all = {CodeColumn(),
                                     {"year", {"年份", "year", "年度"}, Kind::Year, true}};
    for (std::size_t f = 0; f < kYearlyFieldNames.size(); ++f) {
      ImportColumn column{kYearlyColumnNames[f], {kYearlyFieldNames[f]}};
      column.names.insert(column.names.end(), kOtherNames[f].begin(), kOtherNames[f].end());
      all.push_back(std::move(column));
    }
    all[2 + At(YearlyField::Price)].bound = ImportBound::NotNegative;
    return all;
  }();
  return columns;
}

void MarkDataUpdated(AppDatabase& database, std::optional<int> dataYear) {
  const std::string now = LocalTimeText();
  // The server's date moves with its data: the next refresh stamps today's.
  const bool updated =
      dataYear ? database.execute("update inuse set updatetime=?,curtime=?,curyear=?",
                                  {now, now, std::to_string(*dataYear)}) > 0
               : database.execute("update inuse set updatetime=?,curtime=?", {now, now}) > 0;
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

ImportReport ImportStocks(AppDatabase& database, CsvInput csv, const ImportOptions& options) {
  ImportReport report;
  StockWriter writer(database, options);
  SilentProgress silent;
  ImportInOnePass(database, csv.source(), {StockColumns(), {0}, nullptr}, options, "股票资料",
                  silent, writer, report);
  return report;
}

ImportReport ImportYears(AppDatabase& database, CsvInput csv, const ImportOptions& options,
                         StudyProgress& progress) {
  ImportReport report;
  YearWriter writer(database, options);
  ImportInOnePass(database, csv.source(), {YearColumns(), {0, 1}, nullptr}, options, "年度数据",
                  progress, writer, report);
  return report;
}

}  // namespace quillon
