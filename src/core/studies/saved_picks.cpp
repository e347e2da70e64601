/*
 * Stores, lists and deletes a month's picks in the descode table, keyed by year and month, with
 * the pick's whole text as the code.
 */
#include "core/studies/saved_picks.h"

namespace quillon {

std::vector<std::string> SavedPicks::load(int year, int month) {
  std::vector<std::string> picks;
  Recordset rows = database_.query("select [code] from descode where [year]=? and [month]=?",
                                   {std::int64_t{year}, std::int64_t{month}});
  // Rows come in the order the database returns them, as the query has no order by.
  for (; !rows.isEOF(); rows.moveNext()) picks.push_back(rows.text("code"));
  return picks;
}

void SavedPicks::save(const std::vector<std::string>& picks, int year, int month,
                      const std::string& timestamp) {
  // All inserts of one save run in a single transaction committed after the last insert. Saving
  // the same picks twice adds their rows twice, as nothing here checks for codes already stored.
  AppDatabase::Transaction transaction(database_);
  auto insert =
      database_.prepare("insert into descode([code],[year],[month],[timestamp])values(?,?,?,?)");
  for (const std::string& pick : picks) {
    insert.execute({pick, std::int64_t{year}, std::int64_t{month}, timestamp});
  }
  transaction.commit();
}

void SavedPicks::remove(const std::string& pick, int year, int month) {
  // Deletes every row of that month whose code equals the pick text exactly.
  database_.execute("delete from descode where [code]=? and [year]=? and [month]=?",
                    {pick, std::int64_t{year}, std::int64_t{month}});
}

void SavedPicks::clear(int year, int month) {
  database_.execute("delete from descode where [year]=? and [month]=?",
                    {std::int64_t{year}, std::int64_t{month}});
}

}  // namespace quillon
