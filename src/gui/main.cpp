// quillon: the desktop program. Start-up: the home folder and its settings record, the login
// (or an offline run), then the main window.

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <memory>

#include "core/base/program_version.h"
#include "core/home/app_path.h"
#include "gui/app/desktop_panels.h"
#include "gui/app/first_start.h"
#include "gui/app/main_frame.h"
#include "gui/app/qt_prompter.h"
#include "gui/app/translations.h"
#include "gui/login/keychain_password_store.h"
#include "gui/login/login_dialog.h"

namespace {

// The program's options: --home, --help and --version.
struct Options {
  Options() {
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(home);
  }
  QCommandLineParser parser;
  QCommandLineOption home{"home", quillon::kHomeOptionHelp, "DIR"};
};

void NameTheProgram() {
  QCoreApplication::setOrganizationName("Kestrel");
  QCoreApplication::setApplicationName("Quillon");
  QCoreApplication::setApplicationVersion(QString::fromStdString(quillon::ProgramVersion()));
}

// --help and --version answer without a window system (over ssh, on a console), from a plain
// core application; anything else waits for the real one, which knows Qt's own options.
void AnswerHelpOrVersion(int argc, char** argv) {
  QCoreApplication core(argc, argv);
  NameTheProgram();
  Options options;
  options.parser.parse(QCoreApplication::arguments());
  if (options.parser.isSet("help")) options.parser.showHelp();
  if (options.parser.isSet("version")) options.parser.showVersion();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon;
  AnswerHelpOrVersion(argc, argv);
  QApplication application(argc, argv);
  NameTheProgram();
  InstallProgramIcon();
  InstallChineseQtTexts(application);
  Options options;
  options.parser.process(application);

  std::optional<std::filesystem::path> home;
  if (options.parser.isSet(options.home)) home = options.parser.value(options.home).toStdString();
  std::filesystem::path homeFolder;
  try {
    homeFolder = ResolveHome(home);
  } catch (const HomeNotFound& failure) {
    QMessageBox::critical(nullptr, QStringLiteral("Quillon"), QString::fromUtf8(failure.what()));
    return 1;
  }
  // The demo offered on a first start writes the quillon.ini that the state then reads.
  OfferDemoHome(homeFolder);
  AppState state(homeFolder);
  ReadStartupSettings(state);

  QtPrompter prompter;
  AppDatabase database;
  TransportNetwork network;
  const bool keychain = KeychainPasswordStore::Available();
  KeychainPasswordStore keychainStore;
  MemoryPasswordStore memoryStore;
  PasswordStore& passwords = keychain ? static_cast<PasswordStore&>(keychainStore) : memoryStore;
  LoginSession session(state, database, prompter, network, passwords,
                       std::filesystem::temp_directory_path());
  {
    CLoginDlg login(session, state, database, prompter, keychain);
    prompter.setParent(&login);
    const int result = login.exec();
    if (result != CLoginDlg::kLoggedIn && result != CLoginDlg::kOffline) return 0;
  }

  const CKestrelView::Panels panels = DesktopPanels({state, prompter, &session, database});
  CMainFrame frame(state, database, prompter, panels);
  prompter.setParent(&frame);
  frame.showMaximized();
  frame.view().startUp();
  return QApplication::exec();
}
