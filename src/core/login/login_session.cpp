/*
 * Connects the login dialog to the database. EnsureDatabase opens it, either as SQLite directly or
 * at a server address taken from the cache file or found by discovery. login checks the account
 * and writes the log, and succeed then stores the password and the recent names. loadAccount and
 * applyAccount read and write the user row. login and the account methods query database_ as it
 * stands, so EnsureDatabase must run first; all methods share AppState with the rest of the
 * program.
 */
#include "core/login/login_session.h"

#include <unistd.h>

#include <ctime>

#include "core/base/calendar.h"
#include "core/base/file_io.h"
#include "core/base/numbers.h"
#include "core/data/archive.h"
#include "core/db/data_param_set.h"
#include "core/db/data_person_set.h"
#include "core/db/database_error.h"
#include "core/db/database_opener.h"
#include "core/login/password_hash.h"

namespace quillon {
namespace {

// At most this many login names are kept, newest first.
constexpr std::size_t kRecentNames = 5;

std::string HostName() {
  // The buffer is zeroed and one byte is held back, so the name stays terminated even when
  // gethostname truncates it. On failure the log gets an empty host.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace

std::vector<std::string> ReadRecentNames(const std::filesystem::path& home) {
  const auto bytes = ReadWholeFile(home / kRecentNamesFile);
  // A missing, empty or unreadable file gives an empty list, never an error.
  if (!bytes || bytes->empty()) return {};
  try {
    return ArchiveReader(*bytes).readStringArray().cells();
  } catch (const ArchiveError&) {
    return {};
  }
}

bool WriteRecentNames(const std::filesystem::path& home, const std::vector<std::string>& names) {
  ArchiveWriter writer;
  writer.writeStringArray(Row(names));
  std::error_code error;
  // Written atomically, so a failed write leaves the old file in place. Only success or failure is
  // returned; the error code is dropped.
  return WriteFileAtomically(home / kRecentNamesFile, writer.bytes(), error);
}

void AddRecentName(std::vector<std::string>& names, const std::string& name) {
  // Only the front is compared, so logging in again with the newest name changes nothing. Any
  // other name goes in front, and the list is cut back to five.
  if (names.empty()) {
    names.push_back(name);
  } else if (names.front() != name) {
    names.insert(names.begin(), name);
    if (names.size() > kRecentNames) names.resize(kRecentNames);
  }
}

std::string NextStatusText(const std::string& current) {
  static const std::string kBase = "正在联接服务器";
  // Cycles "." to ".." to "..." to "...." and back to "." on the next call; any other text starts
  // again at one dot.
  if (current == kBase + "." || current == kBase + ".." || current == kBase + "...") {
    return current + ".";
  }
  return kBase + ".";
}

LoginSession::LoginSession(AppState& state, AppDatabase& database, Prompter& prompter,
                           TransportNetwork& network, PasswordStore& passwords,
                           std::filesystem::path tempFolder)
    : state_(state),
      database_(database),
      prompter_(prompter),
      network_(network),
      passwords_(passwords),
      tempFolder_(std::move(tempFolder)),
      ports_(state.home.ini().discoveryBasePort, state.home.ini().discoveryPorts) {}

bool LoginSession::openAt(const std::string& address) {
  try {
    database_.open(OpenHomeDatabase(state_.home, address));
    // The address changes only when opening succeeds. On failure the error text plus the
    // embedded-database hint is kept for the caller.
    address_ = address;
    return true;
  } catch (const DatabaseError& error) {
    connectionProblem_ = error.what() + EmbeddedDatabaseHint(state_.home);
    return false;
  }
}

bool LoginSession::EnsureDatabase() {
  connectionProblem_.clear();
  if (database_.isOpen()) return true;
  // A SQLite backend needs no server, so it opens with an empty address.
  if (state_.home.ini().backend == "sqlite") return openAt("");
  const auto cache = state_.home.file(kAddressCacheFile);
  std::error_code error;
  if (std::filesystem::exists(cache, error) && openAt(ReadFirstLine(cache))) return true;
  std::string address;
  ServerLocator locator(network_, state_.home.ini(), state_.home.path(), tempFolder_, ports_,
                        cancelled_);
  // Up to five discovery attempts; a cancel stops them between attempts.
  for (int attempt = 0; attempt < 5 && address.empty() && !cancelled_; ++attempt) {
    address = locator.attempt();
  }
  if (address.empty() || cancelled_) {
    // The cached address's own failure, when there was one, comes first.
    const std::string cachedFailure = connectionProblem_;
    connectionProblem_ = cancelled_ ? "cancelled" : locator.failure();
    if (!cachedFailure.empty() && !cancelled_) {
      connectionProblem_ = cachedFailure + "; then: " + connectionProblem_;
    }
    if (!cancelled_ && cachedFailure.empty())
      connectionProblem_ += EmbeddedDatabaseHint(state_.home);
    return false;
  }
  return openAt(address);
}

void LoginSession::commonFailure() {
  status_ = "连接服务失败!";
  prompter_.error("连接服务器失败!");
}

LoginOutcome LoginSession::login(const std::string& user, const std::string& password,
                                 bool remember) {
  // Cleared first, so any failure below leaves the user offline with no name.
  state_.login.online = false;
  state_.login.loginName.clear();
  state_.login.fullName.clear();
  try {
    // A new database has no parameter row, or one without a data stamp: the accounts work
    // all the same, and the user is told to import first.
    const auto parameters = ReadServerParameters(database_);
    if (!parameters || parameters->updateTime.empty()) prompter_.message(kNoDataYet);
    // A server that is updating refuses the login before its parameters are applied.
    if (parameters && parameters->updating) {
      prompter_.message("服务器数据更新中, 请稍候再登陆!");
      return LoginOutcome::ServerBusy;
    }
    if (parameters) ApplyServerParameters(*parameters, state_);
    LoginInfo& info = state_.login;
    // The data year has been taken over: config.ini is written with it.
    std::error_code error;
    UpdateAppSettings(
        state_, [](AppSettings&) {}, error);

    CDataPersonSet person(database_);
    person.filter = "loginname=?";
    person.filterParams = {user};
    person.open();
    if (person.isEOF()) {
      prompter_.error("没有这个用户名！");
      commonFailure();
      return LoginOutcome::Failed;
    }
    if (!VerifyPassword(password, person.pass)) {
      prompter_.error("密码错误！");
      commonFailure();
      return LoginOutcome::Failed;
    }
    // Read before the member is closed: a stored value that is not a hash marks a password that
    // needs hashing.
    const bool legacyPassword = !IsPasswordHash(person.pass);
    info.loginName = person.loginname;
    info.fullName = person.name;
    person.close();  // before the next statement: the connection serves one result at a time
    if (legacyPassword) {
      // A password from before hashing: replaced by its hash on this first good login.
      database_.execute("update [user] set pass=? where loginname=?",
                        {hashPassword_(password), user});
    }
    info.online = true;
    std::string loginTime = LocalTimeText();
    // The first ten characters of the local time give way to the server date's, so the log keeps
    // the server's day and the local time of day.
    if (info.serverDate.size() >= 10) loginTime.replace(0, 10, info.serverDate.substr(0, 10));
    database_.execute("insert into log values(?, ?, ?)", {info.loginName, loginTime, HostName()});
  } catch (const DatabaseError&) {
    // The connection may be gone with the server: the next attempt opens a new one.
    database_.close();
    commonFailure();
    return LoginOutcome::Failed;
  } catch (const std::exception& error) {
    // Not the database (hashing a password, for one): told as it is, and the login fails.
    prompter_.error(std::string("登录出错: ") + error.what());
    commonFailure();
    return LoginOutcome::Failed;
  }
  // Called outside the try, so a failure here cannot undo a login that has already succeeded.
  succeed(user, password, remember);
  return LoginOutcome::LoggedIn;
}

void LoginSession::succeed(const std::string& user, const std::string& password, bool remember) {
  status_ = "连接服务成功!";
  try {
    // Without remember, an empty password is stored, which replaces one remembered earlier.
    passwords_.store(user, remember ? password : "");
  } catch (const std::exception& error) {
    // The login stands; only the password is not remembered.
    prompter_.error(std::string("密码无法记住: ") + error.what());
  }
  std::vector<std::string> names = ReadRecentNames(state_.home.path());
  AddRecentName(names, user);
  // The result is ignored: the recent names only help the next login.
  WriteRecentNames(state_.home.path(), names);
}

AccountForm LoginSession::loadAccount(AccountMode mode) {
  AccountForm form;
  // Only editing a profile loads data; applying for an account starts from an empty form.
  if (mode != AccountMode::EditProfile) return form;
  form.loginName = state_.login.loginName;
  try {
    CDataPersonSet person(database_);
    person.filter = "loginname=?";
    person.filterParams = {form.loginName};
    person.open();
    if (!person.isEOF()) {
      form.name = person.name;
      form.phone = person.phone;
      form.email = person.email;
      form.qq = person.qq;
      form.msn = person.msn;
      form.address = person.address;
    }
  } catch (const DatabaseError&) {
    // The dialog opens with empty fields.
  }
  return form;
}

bool LoginSession::applyAccount(const AccountForm& form, AccountMode mode) {
  // Applying needs a password and its confirmation. Editing may leave both empty to keep the
  // current password, but the two must still match.
  if (form.loginName.empty() ||
      (mode == AccountMode::Apply && (form.password.empty() || form.confirmation.empty()))) {
    prompter_.message("用户信息不完整！");
    return false;
  }
  if (form.password != form.confirmation) {
    prompter_.message("两次输入的密码不一致！");
    return false;
  }
  try {
    CDataParamSet param(database_);
    param.open();
    // Refreshes the server date used as applydate. If the read fails, the previous date is kept.
    if (!param.isEOF()) state_.login.serverDate = param.curtime.substr(0, 10);
  } catch (const DatabaseError&) {
  }
  try {
    if (mode == AccountMode::Apply) {
      Recordset count =
          database_.query("select count(*) as cot from [user] where loginname=?", {form.loginName});
      const int taken = ReadInt(count.text("cot"));
      count.close();
      if (taken != 0) {
        prompter_.message("此用户名已被人占用,请重新输入用户名!");
        return false;
      }
      database_.execute(
          "insert into [user](loginname,pass,name,phone,qq,address,email,msn,applydate) "
          "values(?,?,?,?,?,?,?,?,?)",
          {form.loginName, hashPassword_(form.password), form.name, form.phone, form.qq,
           form.address, form.email, form.msn, state_.login.serverDate});
      // Said so that it is seen: a flash would go with the dialog it closes.
      prompter_.message("申请帐号成功! 请用 " + form.loginName + " 登录.");
    } else {
      SqlParams values = {form.name, form.phone, form.qq, form.address, form.email, form.msn};
      std::string sql = "update [user] set name=?,phone=?,qq=?,address=?,email=?,msn=?";
      // The pass assignment goes before the where clause, and the login name is appended last, so
      // the values line up with the placeholders.
      if (!form.password.empty()) {
        sql += ",pass=?";
        values.emplace_back(hashPassword_(form.password));
      }
      values.emplace_back(form.loginName);
      database_.execute(sql + " where loginname=?", values);
      prompter_.flash("修改资料成功!");
    }
  } catch (const DatabaseError& error) {
    prompter_.error(error.what());
    return false;
  } catch (const std::exception& error) {
    // Not the database (hashing the password, for one): told, and nothing is stored.
    prompter_.error(std::string("出错了: ") + error.what());
    return false;
  }
  return true;
}

}  // namespace quillon
