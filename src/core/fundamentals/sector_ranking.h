#pragma once

#include <string>
#include <vector>

#include "core/base/data_years.h"
#include "core/db/app_database.h"

namespace quillon {

// The groups of the sector money flow: concept blocks (板块) and industries (行业).
enum class SectorGroup { Block = 0, Industry = 1 };

// The four rankings: 资金流入top10, 资金流出top10, 比例最高top10, 比例最低top10.
inline constexpr const char* kSectorRankings[] = {"资金流入top10", "资金流出top10", "比例最高top10",
                                                  "比例最低top10"};

inline constexpr const char* kSectorProfitColumnSpec =
    "行业板块,100;年,100;平均利润,100;数量,100;总利润,100";

// A ranking as its chart draws it: per row its label, the money (a percentage of the largest
// when that is above 100) and the change of holding ratio, each to one decimal; the largest and
// the total money before scaling, in units of 10,000 yuan.
struct RankingChart {
  std::vector<std::string> labels;
  std::vector<double> money;
  std::vector<double> scale;
  double largest = 0;
  double total = 0;
  // "最高金额-%0.2f亿 总金额-%0.2f亿"
  std::string title() const;
};

// The names of a group, sorted.
std::vector<std::string> SectorGroupNames(AppDatabase& database, SectorGroup group);
// The ten sectors of a group first by a ranking (0 to 3).
RankingChart RankSectors(AppDatabase& database, SectorGroup group, int ranking);
// The hundred stocks with the largest institutional holding value on the first quarter end of
// the year before the data year (2011-03-31 for 2012).
RankingChart TopHoldings(AppDatabase& database, const DataYears& years);

}  // namespace quillon
