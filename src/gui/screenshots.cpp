// quillon-screenshots HOME OUTDIR: pictures of the program's windows on a home folder, for
// review (run with QT_QPA_PLATFORM=offscreen where there is no display).

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <iostream>

#include "app/flash_notice_dialog.h"
#include "app/main_frame.h"
#include "app/qt_prompter.h"
#include "login/apply_account_dialog.h"
#include "login/login_dialog.h"

namespace {

bool Save(QWidget& widget, const QString& file) {
  widget.show();
  QApplication::processEvents();
  const bool saved = widget.grab().save(file);
  std::cout << (saved ? "wrote " : "could not write ") << file.toStdString() << '\n';
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon;
  QApplication application(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: quillon-screenshots HOME OUTDIR\n";
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  AppState state(argv[1]);
  ReadStartupSettings(state);
  const QuillonIni ini = ReadQuillonIni(state.home);
  QtPrompter prompter;
  AppDatabase database;
  TransportNetwork network;
  MemoryPasswordStore passwords;
  LoginSession session(state, database, prompter, ini, network, passwords,
                       QDir::tempPath().toStdString());

  bool ok = true;
  {
    CLoginDlg login(session, state, database, prompter, false);
    login.resize(login.sizeHint().expandedTo(QSize(420, 0)));
    ok &= Save(login, out + "/login.png");
  }
  {
    session.EnsureDatabase();
    CApplyAccountDlg account(session, state, database, 0);
    ok &= Save(account, out + "/apply-account.png");
  }
  CMainFrame frame(state, database, prompter, ini, {});
  frame.resize(1366, 768);
  frame.view().startUp();
  frame.view().waitForStartupWorker();
  ok &= Save(frame, out + "/main-window.png");
  return ok ? 0 : 1;
}
