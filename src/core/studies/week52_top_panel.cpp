/*
 * Backs a panel that keeps the stock list with the index stock first, the current picks, and the
 * bought, sold and tracked lists read from the record. Its settings feed the growth-table build
 * and the rotation backtest, whose picks replace the panel's. Picks can be saved, loaded and
 * deleted in descode through SavedPicks. Every record change reads its list back so the panel
 * matches the database, and every edit except addBought asks the prompter to confirm first.
 */
#include "core/studies/week52_top_panel.h"

#include <algorithm>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/format.h"
#include "core/base/gbk.h"
#include "core/data/stock_fields.h"

namespace quillon {
namespace {

constexpr const char* kContinue = "是否继续?";
// Indexed by topIndex after clamping it to 0..2.
constexpr int kPositions[] = {100, 80, 50};

// A pick is saved as its code; the list adds the name and the record's marks after it.
std::string PickCode(std::string_view pick) { return std::string(pick.substr(0, 6)); }

template <typename T>
const T* At(const std::vector<T>& items, std::optional<std::size_t> index) {
  // nullptr for no selection or an index past the end, which each caller treats as nothing to do.
  return index && *index < items.size() ? &items[*index] : nullptr;
}

}  // namespace

RotationSettings Week52TopSettings::rotation() const {
  RotationSettings rotation;
  rotation.year = year;
  rotation.month = month;
  // topIndex 1 gives 80; -1 is clamped to 0 and gives 100, 5 to 2 and gives 50.
  rotation.positions = kPositions[std::clamp(topIndex, 0, 2)];
  rotation.noHeader = noHeader;
  rotation.latest = latest;
  return rotation;
}

Week52TopPanel::Week52TopPanel(Services services, StockNames names, std::vector<StockRef> stocks)
    : services_(std::move(services)),
      names_(std::move(names)),
      record_(services_.database),
      saved_(services_.database) {
  settings_.year = years().yearBoxLast();
  // The index stock comes first, so stockCode(0) returns its code and codes() passes it to the
  // growth build with the rest.
  stocks_.push_back(kIndexStock);
  stocks_.insert(stocks_.end(), std::make_move_iterator(stocks.begin()),
                 std::make_move_iterator(stocks.end()));
}

std::vector<std::string> Week52TopPanel::stocks() const {
  std::vector<std::string> texts;
  for (const StockRef& stock : stocks_) texts.push_back(stock.text("-"));
  return texts;
}

std::vector<std::string> Week52TopPanel::codes() const {
  std::vector<std::string> codes;
  for (const StockRef& stock : stocks_) codes.push_back(stock.code);
  return codes;
}

std::string Week52TopPanel::stockCode(std::size_t index) const {
  return index < stocks_.size() ? stocks_[index].code : std::string();
}

std::string Week52TopPanel::pickCode(std::size_t index) const {
  return index < picks_.size() ? PickCode(picks_[index]) : std::string();
}

std::optional<GrowthBuildOutcome> Week52TopPanel::build(GrowthBuild build,
                                                        StudyProgress& progress) {
  GrowthTableBuilder builder(services_.database, services_.store, services_.prompter, years());
  if (today_) builder.setToday(*today_);
  // Declining returns nullopt and builds nothing.
  if (!services_.prompter.confirm(GrowthBuildQuestion(build, builder.recentNote(build)),
                                  kConfirmCaption)) {
    return std::nullopt;
  }
  // fullUpdate is set once the build is confirmed, whatever the build's outcome.
  settings_.fullUpdate = true;
  const GrowthBuildOutcome outcome = builder.build(build, codes(), progress);
  if (outcome.state == GrowthBuildOutcome::State::Done) {
    services_.prompter.message(GrowthBuildMessage(build, outcome));
  } else {
    services_.prompter.error(GrowthBuildMessage(build, outcome));
  }
  return outcome;
}

RotationResult Week52TopPanel::runRotation(StudyProgress& progress) {
  ExportReader reader(services_.store, services_.prompter);
  RotationSettings rotation = settings_.rotation();
  // dataYear comes from the services, not from the panel's settings.
  rotation.dataYear = services_.dataYear;
  RotationResult result =
      RotationBacktest(services_.database, reader, services_.prompter, services_.home)
          .run(rotation, progress);
  // A stopped run without picks leaves the current picks as they were.
  if (result.picks) picks_ = *result.picks;
  return result;
}

Table Week52TopPanel::pickRows() const {
  Table rows;
  for (const std::string& pick : picks_) {
    const std::string code = PickCode(pick);
    // The state as 标记 wrote it into the pick, so a copy says what the list shows.
    std::string state;
    // mark + 1 skips the leading space; a pick with both marks gives "持有 已卖".
    for (const char* mark : {" 持有", " 已卖"}) {
      if (pick.find(mark) != std::string::npos)
        state += (state.empty() ? "" : " ") + std::string(mark + 1);
    }
    rows.push_back({code, nameOf(code), state});
  }
  return rows;
}

std::string Week52TopPanel::picksCountText() const {
  return Format("数量:%d", static_cast<int>(picks_.size()));
}

std::filesystem::path Week52TopPanel::exportPicks() {
  // The file is named after November, whatever the month.
  auto path = services_.home / Format("%d-%ddesstock.txt", settings_.year, 11);
  std::string text;
  for (const std::string& pick : picks_) text += pick + "\n";
  std::error_code error;
  if (!WriteFileAtomically(path, ToGbk(text), error)) {
    services_.prompter.error("无法写入 " + path.string() + ": " + error.message());
    // An empty path tells the caller nothing was written.
    return {};
  }
  services_.prompter.showText(path.string(),
                              Format("选股 %d 年 %d 月", settings_.year, settings_.month));
  return path;
}

void Week52TopPanel::savePicks() {
  if (!services_.prompter.confirm(kContinue, kConfirmCaption)) return;
  // The picks are saved as they stand, names and marks included if markPicks ran; every row gets
  // the same local timestamp.
  saved_.save(picks_, settings_.year, settings_.month,
              LocalStampText(std::chrono::system_clock::now()));
  services_.prompter.message("保存成功");
}

void Week52TopPanel::loadPicks() { picks_ = saved_.load(settings_.year, settings_.month); }

void Week52TopPanel::deletePick(std::optional<std::size_t> index) {
  if (!services_.prompter.confirm(kContinue, kConfirmCaption)) return;
  const std::string* pick = At(picks_, index);
  if (pick == nullptr) return;
  saved_.remove(*pick, settings_.year, settings_.month);
  // Reloading replaces the picks with the saved ones, dropping any marks and any picks that were
  // never saved.
  loadPicks();
}

void Week52TopPanel::clearPicks() {
  if (!services_.prompter.confirm(kContinue, kConfirmCaption)) return;
  saved_.clear(settings_.year, settings_.month);
  loadPicks();
}

void Week52TopPanel::loadRecord() {
  bought_ = record_.list(kBought);
  sold_ = record_.list(kSold);
  tracked_ = record_.list(kTracked);
}

bool Week52TopPanel::addBought(const AskBuyDetail& ask) {
  // The ask starts with no code and today's date, and with true where sell and track pass false.
  const auto detail = ask({"", today()}, true);
  if (!detail) return false;
  // A code already in the bought list is refused with "exist".
  if (listed(bought_, detail->code)) {
    services_.prompter.message("exist");
    return false;
  }
  record_.add({detail->code, nameOf(detail->code), detail->date}, kBought);
  bought_ = record_.list(kBought);
  return true;
}

bool Week52TopPanel::deleteBought(std::optional<std::size_t> index) {
  if (!services_.prompter.confirm(kContinue, kConfirmCaption)) return false;
  const BuyEntry* entry = At(bought_, index);
  if (entry == nullptr) return false;
  record_.remove(entry->code, kBought);
  bought_ = record_.list(kBought);
  return true;
}

bool Week52TopPanel::sell(std::optional<std::size_t> index, const AskBuyDetail& ask) {
  const BuyEntry* entry = At(bought_, index);
  if (entry == nullptr) return false;
  if (!services_.prompter.confirm(kContinue, kConfirmCaption)) return false;
  // The code is copied because loadRecord below replaces bought_, which entry points into.
  const std::string code = entry->code;
  const auto detail = ask({code, today()}, false);
  if (!detail) return false;
  record_.sell(code, detail->date);
  // A tracked row of the code is sold too, so every list is read again.
  loadRecord();
  return true;
}

void Week52TopPanel::markPicks() {
  // Appends the name and marks using the bought and sold lists as last loaded, so loadRecord
  // should run first; a code missing from names_ gets "xxx".
  for (std::string& pick : picks_) {
    const std::string code = PickCode(pick);
    pick += "-" + nameOf(code);
    if (listed(bought_, code)) pick += " 持有";
    if (listed(sold_, code)) pick += " 已卖";
  }
}

bool Week52TopPanel::trackPick(std::optional<std::size_t> index, const AskBuyDetail& ask) {
  const std::string* pick = At(picks_, index);
  // An invalid index passes an empty code, which track refuses only after its confirmation.
  return track(pick == nullptr ? std::string() : PickCode(*pick), ask);
}

bool Week52TopPanel::track(const std::string& code, const AskBuyDetail& ask) {
  if (!services_.prompter.confirm("添加跟踪, 是否继续?", kConfirmCaption)) return false;
  if (code.empty()) return false;
  const auto detail = ask({code, today()}, false);
  if (!detail) return false;
  if (listed(tracked_, code)) {
    services_.prompter.message("exist");
    return false;
  }
  record_.add({code, nameOf(code), detail->date}, kTracked);
  tracked_ = record_.list(kTracked);
  return true;
}

bool Week52TopPanel::deleteTracked(std::optional<std::size_t> index) {
  if (!services_.prompter.confirm(kContinue, kConfirmCaption)) return false;
  const BuyEntry* entry = At(tracked_, index);
  if (entry == nullptr) return false;
  record_.remove(entry->code, kTracked);
  tracked_ = record_.list(kTracked);
  return true;
}

void Week52TopPanel::showHolders(const std::string& code) {
  holders_ = ShareholderCounts(services_.database, code);
}

std::string Week52TopPanel::nameOf(const std::string& code) const {
  const auto found = names_.find(code);
  return found == names_.end() ? "xxx" : found->second;
}

bool Week52TopPanel::listed(const std::vector<BuyEntry>& entries, const std::string& code) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const BuyEntry& entry) { return entry.code == code; });
}

// A set today_ overrides the local date, both for the growth build and for the dates the asks
// start with.
std::string Week52TopPanel::today() const { return DateText(today_.value_or(LocalToday())); }

}  // namespace quillon
