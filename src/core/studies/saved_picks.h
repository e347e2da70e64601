#pragma once

#include <string>
#include <vector>

#include "core/db/app_database.h"

namespace quillon {

// A month's picks kept in descode, as the texts of the picks list.
class SavedPicks {
 public:
  explicit SavedPicks(AppDatabase& database) : database_(database) {}

  std::vector<std::string> load(int year, int month);
  // Every pick gets the same timestamp ("%Y%m%d%H%M%S").
  void save(const std::vector<std::string>& picks, int year, int month,
            const std::string& timestamp);
  void remove(const std::string& pick, int year, int month);
  void clear(int year, int month);

 private:
  AppDatabase& database_;
};

}  // namespace quillon
