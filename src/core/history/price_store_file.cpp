/*
 * Writes and reads the store file's binary layout: a 48-byte header, each code's columns 8-byte
 * aligned, then an index of fixed-size entries sorted by code. PriceStoreWriter appends columns as
 * each code is added and keeps only the index entries in memory. finish() sorts the entries,
 * appends the index and fills in the header last. PriceStoreFile::open maps the file and check()
 * validates the header, checksum and each entry. check() then builds StoredCodes whose series
 * point into the mapping, and find() binary-searches them.
 */
#include "core/history/price_store_file.h"

#include <algorithm>
#include <cstring>

#include "core/base/format.h"

namespace quillon {
namespace {

constexpr char kMagic[8] = {'Q', 'L', 'N', 'P', 'R', 'I', 'C', 'E'};
// The layout's version, with the byte order of the machine that wrote it in the high byte.
constexpr std::uint32_t kVersion = 2;
// Header: magic 8, version 4, count 4, file size 8, database mark 8, index checksum 8, index
// offset 8, for 48 in all.
constexpr std::size_t kHeaderSize = 48;
// Source record: stamp flag and days (4 each), then size, modified, changed, device and inode (8
// each), then first and last (4 each), for 56 in all.
constexpr std::size_t kSourceSize = 56;
// Entry: code padded to 8, winner, mask, 2 zero bytes, days (4) and column offset (8) make 24,
// then one record per source.
constexpr std::size_t kEntrySize = 24 + kPriceSources * kSourceSize;
constexpr std::uint8_t kNoWinner = 0xFF;

// Appends the value's bytes in the machine's byte order.
template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

// memcpy allows unaligned offsets; the caller checks bounds.
template <typename T>
T Get(std::string_view bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// The 64-bit FNV-1a hash, used as the index checksum in the header.
std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::uint8_t FieldMask(const PriceSeries& series) {
  std::uint8_t mask = 0;
  for (int f = 0; f < kPriceFields; ++f) {
    if (series.has(static_cast<PriceField>(f))) mask |= static_cast<std::uint8_t>(1U << f);
  }
  return mask;
}

int FieldCount(std::uint8_t mask) { return __builtin_popcount(mask); }

// E.g. 3 days with 2 fields: 3 * (16 + 4) = 60 bytes, rounded up to 64, matching the writer's
// padding.
std::size_t ColumnsSize(std::size_t days, std::uint8_t mask) {
  const std::size_t bytes = days * (8 * static_cast<std::size_t>(FieldCount(mask)) + 4);
  return (bytes + 7) / 8 * 8;
}

void PutSource(std::string& out, const SourceRecord& source) {
  // A missing stamp is written as zeros with flag 0 and read back as none.
  const FileStamp stamp = source.stamp.value_or(FileStamp{});
  Put<std::uint32_t>(out, source.stamp ? 1 : 0);
  Put<std::uint32_t>(out, source.days);
  Put<std::uint64_t>(out, stamp.size);
  Put<std::int64_t>(out, stamp.modifiedNs);
  Put<std::int64_t>(out, stamp.changedNs);
  Put<std::uint64_t>(out, stamp.device);
  Put<std::uint64_t>(out, stamp.inode);
  Put<std::int32_t>(out, source.first);
  Put<std::int32_t>(out, source.last);
}

SourceRecord GetSource(std::string_view bytes, std::size_t at) {
  SourceRecord source;
  if (Get<std::uint32_t>(bytes, at) != 0) {
    source.stamp = FileStamp{Get<std::uint64_t>(bytes, at + 8), Get<std::int64_t>(bytes, at + 16),
                             Get<std::int64_t>(bytes, at + 24), Get<std::uint64_t>(bytes, at + 32),
                             Get<std::uint64_t>(bytes, at + 40)};
  }
  source.days = Get<std::uint32_t>(bytes, at + 4);
  source.first = Get<std::int32_t>(bytes, at + 48);
  source.last = Get<std::int32_t>(bytes, at + 52);
  return source;
}

}  // namespace

// Sources are scanned in order and the winner is replaced only on a strictly later last day, so
// ties keep the earlier source; e.g. last days 5, 8, 8 make the second win. Sources with no days
// are skipped.
std::optional<PriceSource> WinningSource(const std::array<SourceRecord, kPriceSources>& sources) {
  std::optional<PriceSource> winner;
  std::int32_t latest = 0;
  for (int s = 0; s < kPriceSources; ++s) {
    const SourceRecord& source = sources[static_cast<std::size_t>(s)];
    if (source.days == 0) continue;
    if (!winner || source.last > latest) {
      winner = static_cast<PriceSource>(s);
      latest = source.last;
    }
  }
  return winner;
}

PriceStoreWriter::PriceStoreWriter(const std::filesystem::path& path) : file_(path) {
  // Zeros reserve the header; finish() overwrites them once the sizes and checksum are known.
  file_.write(std::string(kHeaderSize, '\0'));
}

void PriceStoreWriter::add(const StoredCode& code) {
  // The code is cut or zero-padded to 8 bytes; check() reads it back with strnlen, so an 8-byte
  // code needs no terminator.
  std::string entry = code.code.substr(0, 8);
  entry.resize(8, '\0');
  const std::uint8_t mask = code.winner ? FieldMask(code.series) : 0;
  const std::size_t days = code.winner ? code.series.size() : 0;
  Put<std::uint8_t>(entry, code.winner ? static_cast<std::uint8_t>(*code.winner) : kNoWinner);
  Put<std::uint8_t>(entry, mask);
  Put<std::uint16_t>(entry, 0);
  Put<std::uint32_t>(entry, static_cast<std::uint32_t>(days));
  // The columns start at the current end of the file, which each add keeps 8-aligned.
  Put<std::uint64_t>(entry, file_.size());
  for (const SourceRecord& source : code.sources) PutSource(entry, source);
  entries_.emplace_back(code.code, std::move(entry));
  // A code without a winner gets an index entry holding its records, but no columns.
  if (!code.winner) return;
  const auto bytesOf = [](const auto& column) {
    return std::string_view(reinterpret_cast<const char*>(column.data()), column.size_bytes());
  };
  // Present fields are written in field order, matching how check() walks the mask.
  for (const auto& column : code.series.fields) {
    if (!column.empty()) file_.write(bytesOf(column));
  }
  file_.write(bytesOf(code.series.date));
  // Pads to the next multiple of 8 so that the next code's doubles stay aligned.
  file_.write(std::string((8 - file_.size() % 8) % 8, '\0'));
}

bool PriceStoreWriter::finish(std::int64_t databaseMark, std::error_code& error) {
  // Sorted by code, the pair's first member, because check() demands code order and find()
  // searches it.
  std::sort(entries_.begin(), entries_.end());
  std::string index;
  index.reserve(entries_.size() * kEntrySize);
  for (const auto& [code, entry] : entries_) index += entry;
  const std::uint64_t indexOffset = file_.size();
  file_.write(index);
  std::string header(kMagic, sizeof kMagic);
  Put<std::uint32_t>(header, kVersion);
  Put<std::uint32_t>(header, static_cast<std::uint32_t>(entries_.size()));
  // The total size is recorded so that check() can detect a truncated or extended file.
  Put<std::uint64_t>(header, indexOffset + index.size());
  Put<std::int64_t>(header, databaseMark);
  Put<std::uint64_t>(header, Fnv1a(index));
  Put<std::uint64_t>(header, indexOffset);
  file_.overwrite(0, header);
  return file_.commit(error);
}

// Previous codes are cleared first. On failure codes_ stays empty, databaseMark_ is -1 and why
// gets the reason.
bool PriceStoreFile::open(const std::filesystem::path& path, std::string& why) {
  codes_.clear();
  databaseMark_ = -1;
  if (!file_.open(path)) {
    why = "没有价格库文件";
    return false;
  }
  if (!check(file_.bytes(), why)) {
    codes_.clear();
    file_.close();
    return false;
  }
  return true;
}

bool PriceStoreFile::check(std::string_view bytes, std::string& why) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "价格库文件不是本程序的";
    return false;
  }
  if (Get<std::uint32_t>(bytes, 8) != kVersion) {
    why = "价格库文件是另一个版本的";
    return false;
  }
  const auto count = Get<std::uint32_t>(bytes, 12);
  const auto indexOffset = Get<std::uint64_t>(bytes, 40);
  // The index must exactly fill the rest of the file after indexOffset, and its hash must match
  // the header.
  if (Get<std::uint64_t>(bytes, 16) != bytes.size() || indexOffset < kHeaderSize ||
      indexOffset > bytes.size() ||
      std::uint64_t{count} * kEntrySize != bytes.size() - indexOffset ||
      Fnv1a(bytes.substr(indexOffset)) != Get<std::uint64_t>(bytes, 32)) {
    why = "价格库文件已损坏";
    return false;
  }
  databaseMark_ = Get<std::int64_t>(bytes, 24);
  codes_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = indexOffset + i * kEntrySize;
    StoredCode code;
    code.code.assign(bytes.data() + at, strnlen(bytes.data() + at, 8));
    const auto winner = Get<std::uint8_t>(bytes, at + 8);
    const auto mask = Get<std::uint8_t>(bytes, at + 9);
    const std::size_t days = Get<std::uint32_t>(bytes, at + 12);
    const auto offset = Get<std::uint64_t>(bytes, at + 16);
    for (int s = 0; s < kPriceSources; ++s) {
      code.sources[static_cast<std::size_t>(s)] =
          GetSource(bytes, at + 24 + static_cast<std::size_t>(s) * kSourceSize);
    }
    // A winner has days, as many as its source's record says.
    const bool known = winner == kNoWinner ? days == 0
                                           : winner < kPriceSources && days > 0 &&
                                                 days == code.sources[winner].days;
    // Each entry's columns must lie 8-aligned between the header and the index, and codes must
    // strictly increase, which find() relies on.
    if (!known || mask >= (1U << kPriceFields) || offset % 8 != 0 || offset < kHeaderSize ||
        offset > indexOffset || ColumnsSize(days, mask) > indexOffset - offset ||
        (!codes_.empty() && codes_.back().code >= code.code)) {
      why = "价格库文件已损坏";
      return false;
    }
    if (winner != kNoWinner) {
      code.winner = static_cast<PriceSource>(winner);
      code.series.source = *code.winner;
      const char* column = bytes.data() + offset;
      for (int f = 0; f < kPriceFields; ++f) {
        if ((mask & (1U << f)) == 0) continue;
        // Points into the mapping, so the series is valid only while this mapping stays alive.
        code.series.fields[static_cast<std::size_t>(f)] = {reinterpret_cast<const double*>(column),
                                                           days};
        column += days * 8;
      }
      code.series.date = {reinterpret_cast<const std::int32_t*>(column), days};
    }
    codes_.push_back(std::move(code));
  }
  return true;
}

const StoredCode* PriceStoreFile::find(std::string_view code) const {
  const auto found =
      std::lower_bound(codes_.begin(), codes_.end(), code,
                       [](const StoredCode& c, std::string_view v) { return c.code < v; });
  return found != codes_.end() && found->code == code ? &*found : nullptr;
}

}  // namespace quillon
