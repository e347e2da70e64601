#include "core/fundamentals/sector_ranking.h"

#include <algorithm>

#include "core/base/format.h"
#include "core/base/numbers.h"
#include "core/lists/cell_compare.h"

namespace quillon {
namespace {

// A figure as the chart takes it: to one decimal, as "%0.1f" writes it.
double OneDecimal(double value) { return ReadDouble(Format("%0.1f", value)); }

// Reads cotmoney, cotscale and the label column, scaling the money to the largest when that is
// above 100.
RankingChart ChartOf(Recordset rows, const char* labelColumn) {
  RankingChart chart;
  for (; !rows.isEOF(); rows.moveNext()) {
    const double money = OneDecimal(ReadDouble(rows.text("cotmoney")));
    chart.money.push_back(money);
    chart.scale.push_back(OneDecimal(ReadDouble(rows.text("cotscale"))));
    chart.labels.push_back(rows.text(labelColumn));
    chart.largest = std::max(chart.largest, money);
    chart.total += money;
  }
  rows.close();
  if (chart.largest > 100) {
    for (double& money : chart.money) money = OneDecimal(money / (chart.largest * 0.01));
  }
  return chart;
}

}  // namespace

std::string RankingChart::title() const {
  return Format("最高金额-%0.2f亿 总金额-%0.2f亿", largest * 0.0001, total * 0.0001);
}

std::vector<std::string> SectorGroupNames(AppDatabase& database, SectorGroup group) {
  Recordset rows =
      database.query(group == SectorGroup::Block ? "select distinct(blockname) as cot from block"
                                                 : "select distinct(blockname) as cot from block2");
  std::vector<std::string> names;
  for (; !rows.isEOF(); rows.moveNext()) names.push_back(rows.text("cot"));
  // As a sorted list box orders them: in GBK order.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareCells(a, b) < 0; });
  return names;
}

RankingChart RankSectors(AppDatabase& database, SectorGroup group, int ranking) {
  static const char* const kStatements[] = {
      "select top 10 money2-money1 as cotmoney,scale2-scale1 as cotscale,blockname from block3 "
      "where type=? order by money2-money1 desc",
      "select top 10 money1-money2 as cotmoney,scale1-scale2 as cotscale,blockname from block3 "
      "where type=? order by money1-money2 desc",
      "select top 10 scale2-scale1 as cotscale,money2-money1 as cotmoney,blockname from block3 "
      "where type=? order by scale2-scale1 desc",
      "select top 10 scale1-scale2 as cotscale,money1-money2 as cotmoney,blockname from block3 "
      "where type=? order by scale1-scale2 desc"};
  const auto statement = static_cast<std::size_t>(std::clamp(ranking, 0, 3));
  return ChartOf(database.query(kStatements[statement], {std::int64_t{static_cast<int>(group)}}),
                 "blockname");
}

RankingChart TopHoldings(AppDatabase& database, const DataYears& years) {
  // The date is the program's own, made from a year: written into the statement as the column
  // compares with a date literal on every backend.
  return ChartOf(database.query(Format("select top 100 realcount*price as cotmoney,[count] as "
                                       "cotscale,code from fundholdstock where date='%s' order by "
                                       "cotmoney desc",
                                       years.shiftedDate("2011-03-31").c_str())),
                 "code");
}

}  // namespace quillon
