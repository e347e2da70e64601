#include "core/lists/report_list.h"

#include <gtest/gtest.h>

#include "core/lists/list_columns.h"

#include <algorithm>
#include <numeric>

#include "core/lists/cell_compare.h"

namespace quillon {
namespace {

TEST(ColumnSpec, ParsesTitlesAndWidths) {
  EXPECT_EQ(ParseColumnSpec("代码,100;证券名称,100"),
            (std::vector<ColumnSpecEntry>{{"代码", 100}, {"证券名称", 100}}));
  EXPECT_EQ(ParseColumnSpec("代码,100;选入日期,200;"),
            (std::vector<ColumnSpecEntry>{{"代码", 100}, {"选入日期", 200}}));
  EXPECT_EQ(ParseColumnSpec("a,80px;b,x"), (std::vector<ColumnSpecEntry>{{"a", 80}, {"b", 0}}));
  EXPECT_TRUE(ParseColumnSpec("代码100").empty());
  EXPECT_TRUE(ParseColumnSpec("").empty());
}

TEST(CellCompare, KindComesFromTheFirstCell) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"2011-03-31", "2011-3-31", -1},  // a date against a shorter text
      {"2011-3-31", "2011-03-31", 0},   // both read as the number 2011
      {"2011-03-31", "2011-04-01", -1},
      {"2011-12-01", "2011-03-31", 1},
      {"2011-03-31", "2011-03-31", 0},
      {"", "12.5", -1},
      {"12.5", "", 1},
      {"10", "9", 1},
      {"-1.5", "2", -1},
      {"啊", "中", -1},  // GBK order, not UTF-8 order
      {"平安银行", "招商银行", -1},
      {"abc", "abc", 0},
      {"ST", "12", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareCells(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

ReportList ListOf(std::initializer_list<Row> rows) {
  ReportList list;
  list.setHeadings("代码,100;PE,100;日期,100");
  list.rows() = rows;
  return list;
}

TEST(ReportList, HeaderClicksShareOneDirection) {
  ReportSortState sort;
  ReportList first = ListOf({{"1", "20", ""}, {"2", "5", ""}, {"3", "12.5", ""}});
  ReportList second = ListOf({{"4", "1", ""}, {"5", "3", ""}, {"6", "2", ""}});
  const auto selected = first.headerClick(1, sort, 0);  // the row "1" was selected
  EXPECT_EQ(first.rows(), (Table{{"2", "5", ""}, {"3", "12.5", ""}, {"1", "20", ""}}));
  EXPECT_EQ(selected, 2u);
  second.headerClick(1, sort, std::nullopt);
  EXPECT_EQ(second.rows(), (Table{{"5", "3", ""}, {"6", "2", ""}, {"4", "1", ""}}));
  EXPECT_EQ(sort.column, 1);
  EXPECT_EQ(sort.ascending, 0);
  ReportList empty;
  empty.headerClick(0, sort, std::nullopt);
  EXPECT_EQ(sort.ascending, 0);  // an empty list does not sort
}

TEST(ReportList, MixedColumnsSortWithoutFault) {
  ReportList list;
  for (int i = 0; i < 300; ++i) {
    list.rows().push_back({std::to_string(i), i % 3 == 0   ? "2011-01-0" + std::to_string(i % 10)
                                              : i % 3 == 1 ? std::to_string(i)
                                                           : "文字" + std::to_string(i)});
  }
  // Dates, numbers and text mixed: the comparison is chosen from one cell, so the order is not
  // a strict one; the sort must still keep every row exactly once.
  for (const bool ascending : {true, false}) {
    SortRowsByColumn(list.rows(), 1, ascending);
    std::vector<int> keys;
    for (const Row& row : list.rows()) keys.push_back(std::stoi(std::string(row[0])));
    std::sort(keys.begin(), keys.end());
    std::vector<int> expected(300);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(keys, expected) << (ascending ? "ascending" : "descending");
  }
}

TEST(ReportList, DeleteRemovesTheFirstRowWithTheKey) {
  ReportList list = ListOf({{"600036", "a", ""}, {"000001", "b", ""}, {"600036", "c", ""}});
  list.deleteRow(2);  // its key matches the first row
  EXPECT_EQ(list.rows(), (Table{{"000001", "b", ""}, {"600036", "c", ""}}));
  list.deleteRow(5);
  EXPECT_EQ(list.size(), 2u);
}

TEST(ReportList, HeaderStateRecord) {
  const std::string record = ReportList::EncodeHeaderState({100, 200, 80});
  EXPECT_EQ(record, std::string("\x03\0\0\0\x64\0\0\0\xC8\0\0\0\x50\0\0\0", 16));
  EXPECT_EQ(ReportList::DecodeHeaderState(record, 3), (std::vector<int>{100, 200, 80}));
  EXPECT_FALSE(ReportList::DecodeHeaderState(record, 4));  // another column count
  EXPECT_FALSE(ReportList::DecodeHeaderState(record.substr(0, 10), 3));
  EXPECT_FALSE(ReportList::DecodeHeaderState("", 0));
}

TEST(PlainSortableList, KeepsItsOwnDirection) {
  PlainSortableList list;
  ReportSortState shared;  // the report lists' direction is not touched
  list.rows() = {{"b", "2"}, {"a", "10"}, {"c", "1"}};
  EXPECT_EQ(list.headerClick(1, shared, 1), 2u);  // "a" follows its row
  EXPECT_EQ(list.rows(), (Table{{"c", "1"}, {"b", "2"}, {"a", "10"}}));
  list.headerClick(1, shared, std::nullopt);
  EXPECT_EQ(list.rows(), (Table{{"a", "10"}, {"b", "2"}, {"c", "1"}}));
  EXPECT_FALSE(list.sortedAscending());
  list.headerClick(0, shared, std::nullopt);
  EXPECT_TRUE(list.sortedAscending());
  EXPECT_EQ(list.sortedColumn(), 0u);
  EXPECT_EQ(list.rows().front()[0], "a");
  EXPECT_EQ(shared.ascending, 0);
  EXPECT_EQ(shared.column, 0);
  list.forgetSortOrder();
  EXPECT_FALSE(list.sortedColumn());
}

// Amounts show in the decimals of their unit, whatever text the database gave them.
TEST(ShownCellTest, AmountsInTheDecimalsOfTheirUnit) {
  const struct {
    const char* title;
    const char* cell;
    const char* shown;
  } cases[] = {
      {"市值", "11.5", "11.50"},
      {"市值", "232.54227", "232.54"},
      {"市值", "", ""},
      {"市值", "-", "-"},
      {"股价", "9.540000000000001", "9.54"},
      {"价格", "27.580000", "27.58"},  // the own list's price
      {"总资产12", "204716.0", "204716.00"},
      {"营业外收支", "-5189", "-5189.00"},
      {"每股净资产", "4.736", "4.7360"},
      {"总股本", "24.3755", "24.3755"},
      {"流通", "4", "4.0000"},
      {"PE", "36.950000", "36.950000"},  // not an amount: as it is
      {"证券名称", "11.5", "11.5"},
      {"股价12", "3.0", "3.00"},  // a yearly column
      {"ROE12", "3.0", "3.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownCell(c.title, c.cell), c.shown) << c.title << c.cell;
}

}  // namespace
}  // namespace quillon
