#include "core/base/mapped_file.h"

#include <utility>

#include "core/base/file_io.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {

MappedFile::~MappedFile() { close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  close();
  copy_ = std::move(other.copy_);
  mapped_ = std::exchange(other.mapped_, false);
  size_ = std::exchange(other.size_, 0);
  data_ = mapped_ ? std::exchange(other.data_, nullptr) : copy_.data();
  other.data_ = nullptr;
  return *this;
}

void MappedFile::close() {
#ifndef _WIN32
  if (mapped_ && size_ > 0) munmap(const_cast<char*>(data_), size_);
#endif
  mapped_ = false;
  data_ = nullptr;
  size_ = 0;
  std::string().swap(copy_);
}

bool MappedFile::open(const std::filesystem::path& path) {
  close();
#ifndef _WIN32
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size == 0) {
    ::close(descriptor);
    mapped_ = true;
    return true;
  }
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  ::close(descriptor);
  if (address == MAP_FAILED) return false;
  data_ = static_cast<const char*>(address);
  size_ = size;
  mapped_ = true;
  return true;
#else
  auto bytes = ReadWholeFile(path);
  if (!bytes) return false;
  copy_ = std::move(*bytes);
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
#endif
}

}  // namespace quillon
