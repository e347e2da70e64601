// quillon: the desktop program. Start-up: the home folder and its settings record, the login
// (or an offline run), then the main window.

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

#include "core/app/app_path.h"
#include "core/app/startup_worker.h"
#include "gui/app/desktop_panels.h"
#include "gui/app/first_start.h"
#include "gui/app/main_frame.h"
#include "gui/app/qt_prompter.h"
#include "gui/app/translations.h"
#include "gui/login/keychain_password_store.h"
#include "gui/login/login_dialog.h"

int main(int argc, char** argv) {
  using namespace quillon;
  QApplication application(argc, argv);
  QApplication::setOrganizationName("Kestrel");
  QApplication::setApplicationName("Quillon");
  QApplication::setApplicationVersion(QString::fromStdString(ProgramVersion()));
  InstallChineseQtTexts(application);
  QCommandLineParser options;
  options.addHelpOption();
  options.addVersionOption();
  QCommandLineOption homeOption(
      "home",
      "home folder (default: $QUILLON_HOME, else for an installed program the user's data "
      "folder, else the program's folder)",
      "DIR");
  options.addOption(homeOption);
  options.process(application);

  std::optional<std::filesystem::path> home;
  if (options.isSet(homeOption)) home = options.value(homeOption).toStdString();
  AppState state(ResolveHome(home));
  OfferDemoHome(state.home);
  ReadStartupSettings(state);
  const QuillonIni ini = ReadQuillonIni(state.home);

  QtPrompter prompter;
  AppDatabase database;
  TransportNetwork network;
  const bool keychain = KeychainPasswordStore::Available();
  KeychainPasswordStore keychainStore;
  MemoryPasswordStore memoryStore;
  PasswordStore& passwords = keychain ? static_cast<PasswordStore&>(keychainStore) : memoryStore;
  LoginSession session(state, database, prompter, ini, network, passwords,
                       std::filesystem::temp_directory_path());
  {
    CLoginDlg login(session, state, database, prompter, keychain);
    prompter.setParent(&login);
    const int result = login.exec();
    if (result != CLoginDlg::kLoggedIn && result != CLoginDlg::kOffline) return 0;
  }

  const CKestrelView::Panels panels = DesktopPanels({state, prompter, ini, &session, database});
  CMainFrame frame(state, database, prompter, ini, panels);
  prompter.setParent(&frame);
  frame.showMaximized();
  frame.view().startUp();
  return QApplication::exec();
}
