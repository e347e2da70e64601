#pragma once

#include "core/data/table.h"

namespace quillon {

// The live tables every list and study works on, and the staging tables a rebuild fills before
// its hand-over. A live table changes only while its lock is held.
struct DataTables {
  Table stockTable;     // one row of 261 texts per stock, in code order  ("list1data")
  Table industryTable;  // one row of 36 texts per industry               ("list2data")
  Table ownStockList;   // one row of 5 texts per pick                    ("list4data")
  Table marketFigures;  // nine rows of 13 texts                          ("list5data")

  // The data year the industry rows' yearly figures were written for (0: unknown, taken as
  // the current one); a list shows them under their own years (AlignIndustryYears).
  int industryYear = 0;

  Table stagingStock;
  Table stagingIndustry;
  int stagingIndustryYear = 0;
  Table stagingMarket;
};

}  // namespace quillon
