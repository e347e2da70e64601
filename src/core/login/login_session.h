#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompter.h"
#include "core/db/app_database.h"
#include "core/login/password_hash.h"
#include "core/login/password_store.h"
#include "core/login/server_locator.h"
#include "core/login/server_parameters.h"
#include "core/state/app_state.h"

namespace quillon {

// The recent user names of the "user" file (an archived string array), newest first.
std::vector<std::string> ReadRecentNames(const std::filesystem::path& home);
bool WriteRecentNames(const std::filesystem::path& home, const std::vector<std::string>& names);
// A name that is not first already goes to the front; the list keeps five. A name further down
// stays where it is too.
void AddRecentName(std::vector<std::string>& names, const std::string& name);

// The blinking status while connecting: "" → "正在联接服务器." → ".." → "..." → "...." → "." again.
std::string NextStatusText(const std::string& current);

enum class LoginOutcome { LoggedIn, ServerBusy, Failed };

// The account dialog's two modes: applying for a new account, or editing the logged-in user's
// profile.
enum class AccountMode { Apply = 0, EditProfile = 1 };

// What the account dialog edits and hands back.
struct AccountForm {
  std::string loginName, password, confirmation, name, phone, email, qq, msn, address;
};

// The login dialog's logic without the dialog: making sure the database is open (finding the
// server first if need be), the login itself, and the account dialog's two modes.
class LoginSession {
 public:
  LoginSession(AppState& state, AppDatabase& database, Prompter& prompter,
               TransportNetwork& network, PasswordStore& passwords,
               std::filesystem::path tempFolder);

  // Opens the database unless it is open: SQLite from its file; ODBC at the address of the
  // address file, else at an address discovery finds (up to five attempts).
  bool EnsureDatabase();
  const std::string& serverAddress() const { return address_; }
  // Why EnsureDatabase() failed: the last discovery attempt's failure or the database's error.
  const std::string& connectionProblem() const { return connectionProblem_; }
  // From any thread: the discovery under way stops at its next look or wait, and no further
  // attempt starts.
  void cancel() { cancelled_ = true; }

  // The login worker's steps; messages go through the prompter, the status text follows. No
  // exception leaves it: whatever fails is told and the login fails.
  LoginOutcome login(const std::string& user, const std::string& password, bool remember);
  const std::string& status() const { return status_; }

  // The remembered password of a recent name (empty when none).
  std::string rememberedPassword(const std::string& user) { return passwords_.load(user); }

  // The form the account dialog starts from: empty to apply; for the profile the logged-in
  // user's row with empty password fields (empty fields when it cannot be read).
  AccountForm loadAccount(AccountMode mode);
  // Applies for a new account or stores the edited profile (an empty password keeps the old
  // one); the user is told what went wrong.
  bool applyAccount(const AccountForm& form, AccountMode mode);

  // How a password is hashed (Argon2id); a test puts a failing one in its place.
  void setPasswordHasher(std::function<std::string(const std::string&)> hasher) {
    hashPassword_ = std::move(hasher);
  }

 private:
  bool openAt(const std::string& address);
  void commonFailure();
  void succeed(const std::string& user, const std::string& password, bool remember);

  AppState& state_;
  AppDatabase& database_;
  Prompter& prompter_;
  TransportNetwork& network_;
  PasswordStore& passwords_;
  std::filesystem::path tempFolder_;
  PortRotation ports_;
  std::string address_;
  std::string status_;
  std::string connectionProblem_;
  std::atomic<bool> cancelled_{false};
  std::function<std::string(const std::string&)> hashPassword_ = HashPassword;
};

}  // namespace quillon
