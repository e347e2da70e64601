/*
 * Builds the locate, login and account create subcommands on a LoginContext that reads the home
 * folder's startup settings and wires a LoginSession to a terminal prompter, a transport network
 * and an in-memory password store. Passwords come from one line of standard input, not from the
 * arguments. Login and account creation first make sure the server database can be reached and
 * fail with the session's connection problem otherwise. Locate only asks the discovery server, for
 * up to five attempts, and prints the first address it gets.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <ostream>

#include "cli/cli_context.h"
#include "core/db/app_database.h"
#include "core/login/login_session.h"
#include "core/state/app_state.h"

namespace quillon {
namespace {

// Reads one line. A trailing carriage return left by a CRLF line end is dropped, so "secret\r\n"
// gives "secret". An empty line or the end of input gives an empty password.
std::string PasswordFromInput() {
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

// The user is the positional argument of both login and create. The account fields are filled only
// by create's options.
struct LoginOptions {
  std::string user;
  AccountForm account;
};

// Everything a login needs, as the program has it before the main window.
struct LoginContext {
  // Members are built in declaration order, so state, database, prompter, network and passwords
  // all exist before session takes them by reference. Moving session above them would hand it
  // unbuilt members.
  explicit LoginContext(const CliContext& context)
      : state(context.existingHomeFolder()),
        prompter(context.prompter()),
        session(state, database, prompter, network, passwords,
                std::filesystem::temp_directory_path()) {
    // The settings are read into the same state the session already holds, after the session is
    // built.
    ReadStartupSettings(state);
  }

  AppState state;
  AppDatabase database;
  CliPrompter prompter;
  TransportNetwork network;
  MemoryPasswordStore passwords;
  LoginSession session;
};

// The database the login works on, or a failure that says why it could not be reached.
void OpenServerDatabase(LoginContext& login) {
  if (!login.session.EnsureDatabase()) {
    throw CliFailure("连接服务器失败, 请稍候再试! (" + login.session.connectionProblem() + ")");
  }
}

void Locate(const CliContext& context) {
  LoginContext login(context);
  const QuillonIni& ini = login.state.home.ini();
  PortRotation ports(ini.discoveryBasePort, ini.discoveryPorts);
  ServerLocator locator(login.network, ini, login.state.home.path(),
                        std::filesystem::temp_directory_path(), ports);
  // Each attempt gives an empty address when it fails. After five empty answers, the locator's
  // failure text is reported.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string address = locator.attempt();
    if (!address.empty()) {
      context.out << address << '\n';
      return;
    }
  }
  throw CliFailure("no discovery server answered: " + locator.failure());
}

void Login(const CliContext& context, const LoginOptions& options) {
  LoginContext login(context);
  const std::string password = PasswordFromInput();
  // This is checked after standard input has been read, so an empty line fails here before any
  // server connection is tried.
  if (options.user.empty() || password.empty())
    throw CliFailure("a user name and a password are needed");
  OpenServerDatabase(login);
  if (login.session.login(options.user, password, false) != LoginOutcome::LoggedIn) {
    // The session's own status text is used when it has one; otherwise the fixed message is used.
    throw CliFailure(login.session.status().empty() ? "登录失败" : login.session.status());
  }
  const LoginInfo& info = login.state.login;
  // Prints key=value lines from the LoginInfo that a successful login filled in, with online as 1
  // or 0.
  context.out << "online=" << (info.online ? 1 : 0) << "\nloginName=" << info.loginName
              << "\nfullName=" << info.fullName << "\nserverUpdateTime=" << info.serverUpdateTime
              << "\nserverDate=" << info.serverDate << "\nserverVersion=" << info.serverVersion
              << "\ndataYearText=" << info.dataYearText << '\n';
}

// The options are taken by value, so filling the account here leaves the shared options object
// untouched. The confirmation copies the password because there is only one line of input.
void CreateAccount(const CliContext& context, LoginOptions options) {
  LoginContext login(context);
  options.account.loginName = options.user;
  options.account.password = PasswordFromInput();
  options.account.confirmation = options.account.password;
  OpenServerDatabase(login);
  if (!login.session.applyAccount(options.account, AccountMode::Apply))
    throw CliFailure("no account created");
}

}  // namespace

void AddLoginCommands(CLI::App& app, CliContext& context) {
  app.add_subcommand("locate", "find the database server through the discovery server")
      ->callback([&context] { Locate(context); });

  // One options object serves both login and create. Only the chosen subcommand's callback runs.
  // The shared pointer keeps the options alive inside the callbacks after this function returns.
  auto options = std::make_shared<LoginOptions>();
  auto* login = app.add_subcommand("login", "log in (the password on standard input)");
  login->add_option("user", options->user)->required();
  login->callback([&context, options] { Login(context, *options); });

  auto* account = app.add_subcommand("account", "user accounts");
  account->require_subcommand(1);
  auto* create =
      account->add_subcommand("create", "apply for an account (password on standard input)");
  create->add_option("user", options->user)->required();
  create->add_option("--name", options->account.name);
  create->add_option("--phone", options->account.phone);
  create->add_option("--email", options->account.email);
  create->add_option("--qq", options->account.qq);
  create->add_option("--msn", options->account.msn);
  create->add_option("--address", options->account.address);
  create->callback([&context, options] { CreateAccount(context, *options); });
}

}  // namespace quillon
