#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quillon {

// What tells one version of a file from another: its size, its modification and change times to
// the nanosecond, and its device and inode (a file replaced by a rename has a new inode). A
// same-size rewrite within one clock tick of a coarse file system can still go unseen.
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file as it is now, or nothing when it does not exist.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The file's first line without its line end; empty when it cannot be read.
std::string ReadFirstLine(const std::filesystem::path& file);

// Replaces a file with the given bytes: written to a temporary file in the same folder, flushed
// to disk, then renamed over the old one, so a crash never leaves a half-written file. The
// folder is created when missing. Returns false and sets the error when it fails; the old file
// is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::error_code& error);

// Replaces several files together: all are written to temporary files first, and only when
// every one of them is written are they renamed into place; when a rename fails, the files
// already replaced get their old content back.
bool WriteFilesAtomically(
    const std::vector<std::pair<std::filesystem::path, std::string_view>>& files,
    std::error_code& error);

// A file written piece by piece beside its path and put in place only by commit(): until then,
// after a failure, or when the writer goes uncommitted, the old file stays as it was and the
// piece written so far is removed.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Appends; false once anything has failed.
  bool write(std::string_view bytes);
  // Replaces bytes already written at the offset (a header known only at the end).
  bool overwrite(std::uint64_t offset, std::string_view bytes);
  std::uint64_t size() const { return size_; }
  // Flushes to disk and renames over the path; false with the error when any step failed.
  bool commit(std::error_code& error);

 private:
  void discard();
  void startWriteBack();

  std::filesystem::path path_;
  std::filesystem::path temporary_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t writtenBack_ = 0;  // bytes already handed to the disk
  int failure_ = 0;                // the errno of the first failure
};

// For tests of what a crash leaves behind: called before every step of replacing files (the
// step's name: "create folder", "open", "write", "write rest", "flush", "close", "keep old",
// "rename", "discard old"). A hook that throws stops the replacement right
// there, as a killed process would: nothing is cleaned up. Not for use while other threads write.
using FileReplaceStepHook = std::function<void(std::string_view step)>;
void SetFileReplaceStepHook(FileReplaceStepHook hook);

}  // namespace quillon
