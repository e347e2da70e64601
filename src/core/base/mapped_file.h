#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillon {

// A file's bytes, read-only, mapped into memory where the system can (read whole elsewhere), so
// that a large file costs only the pages that are read. The bytes stay valid while the object
// lives, even when the file is replaced by a rename meanwhile.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  // False when the file cannot be opened or mapped; the object is then empty.
  bool open(const std::filesystem::path& path);
  void close();

  std::string_view bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::string copy_;  // where nothing is mapped
};

}  // namespace quillon
