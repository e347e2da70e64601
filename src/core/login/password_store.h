#pragma once

#include <map>
#include <mutex>
#include <string>

namespace quillon {

// Where a remembered password is kept: the system keychain in the desktop program. An empty
// password means none is remembered.
class PasswordStore {
 public:
  virtual ~PasswordStore() = default;
  virtual std::string load(const std::string& user) = 0;
  virtual void store(const std::string& user, const std::string& password) = 0;
};

// Keeps passwords for the life of the process only.
class MemoryPasswordStore final : public PasswordStore {
 public:
  std::string load(const std::string& user) override {
    std::lock_guard guard(mutex_);
    const auto found = passwords_.find(user);
    return found == passwords_.end() ? "" : found->second;
  }
  void store(const std::string& user, const std::string& password) override {
    std::lock_guard guard(mutex_);
    passwords_[user] = password;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> passwords_;
};

}  // namespace quillon
