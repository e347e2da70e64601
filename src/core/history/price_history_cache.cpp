#include "history/price_history_cache.h"

#include "base/file_io.h"
#include "history/export_file.h"

namespace quillon {

std::shared_ptr<const PriceHistory> PriceHistoryCache::load(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return nullptr;
  const auto modified = std::filesystem::last_write_time(file, error);
  if (error) return nullptr;

  std::lock_guard guard(mutex_);
  if (auto found = entries_.find(file); found != entries_.end()) {
    Entry& entry = found->second;
    if (entry.size == size && entry.modified == modified) {
      newestFirst_.splice(newestFirst_.begin(), newestFirst_, entry.age);
      return entry.bars;
    }
    newestFirst_.erase(entry.age);
    entries_.erase(found);
  }
  const auto text = ReadWholeFile(file);
  if (!text) return nullptr;
  auto bars = std::make_shared<const PriceHistory>(ParseExportText(*text));
  // What was read is what the checks saw only if the file did not change meanwhile; a file that
  // changed is parsed again on the next request.
  newestFirst_.push_front(file);
  entries_[file] = Entry{text->size() == size ? size : static_cast<std::uintmax_t>(-1), modified,
                         bars, newestFirst_.begin()};
  while (entries_.size() > capacity_) {
    entries_.erase(newestFirst_.back());
    newestFirst_.pop_back();
  }
  return bars;
}

}  // namespace quillon
