/*
 * Reads whole files, stamps them, and replaces them so that the target holds either the old or the
 * new content. New content goes to a temporary sibling named by process id and counter, is flushed
 * to disk, then renamed over the target. WriteFilesAtomically writes every temporary first, keeps
 * hard links to the old files, renames in order and on a failure renames the old ones back.
 * AtomicFileWriter does the same for content written in pieces, keeping the first failure in
 * failure_ until commit. Step calls let a hook stop the sequence at each named point.
 */
#include "core/base/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#ifdef __linux__
#include <fcntl.h>
#endif
#include <fstream>
#include <memory>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {
namespace {

// A function-local static, empty until SetFileReplaceStepHook fills it.
FileReplaceStepHook& StepHook() {
  static FileReplaceStepHook hook;
  return hook;
}

void Step(std::string_view name) {
  if (StepHook()) StepHook()(name);
}

std::filesystem::path TemporarySibling(const std::filesystem::path& path) {
  // The counter separates names within a process, the process id between processes:
  // "data.db.tmp4242.0", then ".1".
  static std::atomic<unsigned> counter{0};
#ifdef _WIN32
  const int pid = _getpid();
#else
  const int pid = static_cast<int>(getpid());
#endif
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(pid) + "." + std::to_string(counter++);
  return temporary;
}

bool FlushToDisk(std::FILE* file) {
  // fflush moves the stdio buffer to the system; _commit or fsync then moves it to disk.
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

void SetFileReplaceStepHook(FileReplaceStepHook hook) { StepHook() = std::move(hook); }

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
#ifdef _WIN32
  std::error_code error;
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  stamp.modifiedNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
  return stamp;
#else
  struct stat status {};
  // Here the stamp also holds the status-change time, device and inode; the Windows branch fills
  // only size and modification time.
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return FileStamp{static_cast<std::uintmax_t>(status.st_size), nanoseconds(status.st_mtim),
                   nanoseconds(status.st_ctim), static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)};
#endif
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // Read what the folder says the size is, then whatever may have been appended since.
  bytes.resize(error ? 0 : static_cast<std::size_t>(size));
  // A file that grew is read on by the loop; one that shrank leaves filled below the size, and the
  // final resize trims the unread tail.
  std::size_t filled = std::fread(bytes.data(), 1, bytes.size(), file);
  char more[4096];
  for (std::size_t got; (got = std::fread(more, 1, sizeof more, file)) > 0;) {
    bytes.resize(filled);
    bytes.append(more, got);
    filled = bytes.size();
  }
  bytes.resize(filled);
  // ferror tells a read error from end of file; the stream is closed either way.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

namespace {

// Writes the bytes to a temporary file beside the path and flushes them to disk.
std::optional<std::filesystem::path> WriteTemporary(const std::filesystem::path& path,
                                                    std::string_view bytes,
                                                    std::error_code& error) {
  error.clear();
  if (path.has_parent_path()) {
    Step("create folder");
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::nullopt;
  }
  const std::filesystem::path temporary = TemporarySibling(path);
  Step("open");
  // Owned, so that a step that throws (a test's crash) does not leak the stream.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
      std::fopen(temporary.string().c_str(), "wb"), &std::fclose);
  std::FILE* file = stream.get();
  if (file == nullptr) {
    error.assign(errno, std::generic_category());
    return std::nullopt;
  }
  // In two halves, so that a test can stop the writer between them.
  const std::size_t half = bytes.size() / 2;
  const auto writeSome = [&](std::string_view part) {
    return std::fwrite(part.data(), 1, part.size(), file) == part.size() && std::fflush(file) == 0;
  };
  Step("write");
  bool written = writeSome(bytes.substr(0, half));
  Step("write rest");
  written = written && writeSome(bytes.substr(half));
  Step("flush");
  written = written && FlushToDisk(file);
  // Saved before fclose, which may change errno; the error takes the write's errno when writing
  // failed and the close's when only closing did.
  const int savedErrno = errno;
  Step("close");
  // release hands the stream to fclose so the unique_ptr does not close it again.
  const bool closed = std::fclose(stream.release()) == 0;
  if (!written || !closed) {
    error.assign(written ? errno : savedErrno, std::generic_category());
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return std::nullopt;
  }
  return temporary;
}

// A second name for the file as it is now; a name left behind by a crashed writer is passed
// over. Nothing when the file system cannot link.
std::optional<std::filesystem::path> KeepOld(const std::filesystem::path& path) {
  // A taken name gives file_exists and the next counter is tried, up to 100 names; any other error
  // means no link can be made.
  for (int tries = 0; tries < 100; ++tries) {
    std::filesystem::path old = TemporarySibling(path);
    Step("keep old");
    std::error_code linkError;
    std::filesystem::create_hard_link(path, old, linkError);
    if (!linkError) return old;
    if (linkError != std::errc::file_exists) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code error;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
  temporary_ = TemporarySibling(path_);
  file_ = std::fopen(temporary_.string().c_str(), "wb");
  // errno may be 0; EIO keeps failure_ nonzero, so every later write returns false.
  if (file_ == nullptr) failure_ = errno != 0 ? errno : EIO;
}

// After a commit file_ is null and discard returns at once.
AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (failure_ != 0) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failure_ = errno != 0 ? errno : EIO;
    return false;
  }
  size_ += bytes.size();
  startWriteBack();
  return true;
}

// A large file is sent to the disk as it is written, so that the flush at the end waits only
// for its last part instead of all of it.
void AtomicFileWriter::startWriteBack() {
#ifdef __linux__
  // 16 MiB: with pieces totalling 40 MiB, write-back starts when 16 and then 32 MiB are pending
  // since the last.
  constexpr std::uint64_t kWriteBackEvery = 16 << 20;
  if (size_ - writtenBack_ < kWriteBackEvery) return;
  if (std::fflush(file_) != 0) {
    failure_ = errno != 0 ? errno : EIO;
    return;
  }
  // Only a hint: the flush at the end still makes the file durable.
  sync_file_range(fileno(file_), static_cast<off64_t>(writtenBack_),
                  static_cast<off64_t>(size_ - writtenBack_), SYNC_FILE_RANGE_WRITE);
  writtenBack_ = size_;
#endif
}

bool AtomicFileWriter::overwrite(std::uint64_t offset, std::string_view bytes) {
  if (failure_ != 0) return false;
  // Buffered bytes are flushed before the seek, and the seek back to the end makes later writes
  // append.
  const bool done = std::fflush(file_) == 0 &&
                    std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 &&
                    std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
                    std::fseek(file_, 0, SEEK_END) == 0;
  if (!done) failure_ = errno != 0 ? errno : EIO;
  return done;
}

bool AtomicFileWriter::commit(std::error_code& error) {
  if (failure_ == 0 && !FlushToDisk(file_)) failure_ = errno != 0 ? errno : EIO;
  if (failure_ == 0) {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) failure_ = errno != 0 ? errno : EIO;
    std::error_code renamed;
    // Runs only after a successful close; renaming over the path replaces it in one step.
    if (closed) std::filesystem::rename(temporary_, path_, renamed);
    if (renamed) {
      error = renamed;
      std::error_code ignored;
      std::filesystem::remove(temporary_, ignored);
      return false;
    }
    if (closed) return true;
  }
  // An earlier failure leaves the file open for discard to close and remove; a failed close left
  // file_ null, so discard does nothing and the remove below deletes the temporary.
  error.assign(failure_, std::generic_category());
  discard();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  return false;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::error_code& error) {
  return WriteFilesAtomically({{path, bytes}}, error);
}

bool WriteFilesAtomically(
    const std::vector<std::pair<std::filesystem::path, std::string_view>>& files,
    std::error_code& error) {
  std::vector<std::filesystem::path> temporaries;
  const auto discard = [](const std::vector<std::filesystem::path>& paths) {
    std::error_code ignored;
    for (const auto& path : paths) std::filesystem::remove(path, ignored);
  };
  // No target is touched until every temporary is written; a failure removes those already
  // written.
  for (const auto& [path, bytes] : files) {
    const auto temporary = WriteTemporary(path, bytes, error);
    if (!temporary) {
      discard(temporaries);
      return false;
    }
    temporaries.push_back(*temporary);
  }
  // The files as they are now stay reachable under a second name until every new one is in
  // place, so that a rename failing half-way puts the earlier ones back.
  std::vector<std::optional<std::filesystem::path>> keptOld;
  std::vector<bool> existed;
  for (const auto& [path, bytes] : files) {
    std::error_code missing;
    // A target that did not exist is removed again on put back.
    existed.push_back(std::filesystem::is_regular_file(path, missing));
    // Without a link (KeepOld gave nothing) that file cannot be restored.
    keptOld.emplace_back(existed.back() ? KeepOld(path) : std::nullopt);
  }
  const auto putBack = [&](std::size_t replaced) {
    std::error_code ignored;
    for (std::size_t i = 0; i < replaced; ++i) {
      if (keptOld[i]) {
        std::filesystem::rename(*keptOld[i], files[i].first, ignored);
      } else if (!existed[i]) {
        std::filesystem::remove(files[i].first, ignored);
      }
      // A file whose old content could not be kept stays new rather than be lost.
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    Step("rename");
    // With three files and the second rename failing, the first is renamed back from its link, the
    // second and third temporaries are removed, and the links from the second on are dropped since
    // those targets are untouched.
    std::filesystem::rename(temporaries[i], files[i].first, error);
    if (error) {
      putBack(i);
      discard({temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end()});
      for (std::size_t j = i; j < keptOld.size(); ++j) {
        if (keptOld[j]) discard({*keptOld[j]});
      }
      return false;
    }
  }
  // Every new file is in place; the second names of the old contents go.
  for (const auto& old : keptOld) {
    if (!old) continue;
    Step("discard old");
    discard({*old});
  }
  return true;
}

std::string ReadFirstLine(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  // A CRLF line loses its CR; a missing or empty file gives "".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace quillon
