#include "gui/login/login_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QThread>
#include <QVBoxLayout>

#include "gui/login/apply_account_dialog.h"

namespace quillon {

CLoginDlg::CLoginDlg(LoginSession& session, AppState& state, AppDatabase& database,
                     Prompter& prompter, bool keychainAvailable, QWidget* parent)
    : QDialog(parent), session_(session), state_(state), database_(database), prompter_(prompter) {
  setObjectName("dialog139");
  setWindowTitle("登录");
  auto* title = new QLabel("Quillon", this);
  title->setObjectName("id1540");
  // The desktop's own font, whichever CJK font the system has.
  QFont titleFont = font();
  titleFont.setPointSize(18);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);

  userName_ = new QComboBox(this);
  userName_->setObjectName("id1019");
  userName_->setEditable(true);
  userName_->setInsertPolicy(QComboBox::NoInsert);
  password_ = new QLineEdit(this);
  password_->setObjectName("id1009");
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(20);
  remember_ = new QCheckBox("记住密码", this);
  remember_->setObjectName("id1118");
  if (!keychainAvailable) {
    remember_->setEnabled(false);
    remember_->setToolTip("本机没有可用的密码保管服务(钥匙串), 无法记住密码。");
  }
  loginButton_ = new QPushButton("登陆服务器", this);
  loginButton_->setObjectName("id1");
  loginButton_->setDefault(true);
  applyButton_ = new QPushButton("申请帐号", this);
  applyButton_->setObjectName("id1506");
  offlineButton_ = new QPushButton("脱机运行", this);
  offlineButton_->setObjectName("id1498");
  auto* cancel = new QPushButton("取  消", this);
  cancel->setObjectName("id2");
  status_ = new QLabel(this);
  status_->setObjectName("id1135");

  auto* form = new QGridLayout;
  form->addWidget(new QLabel("用户名:", this), 0, 0);
  form->addWidget(userName_, 0, 1);
  form->addWidget(new QLabel("密  码:", this), 1, 0);
  form->addWidget(password_, 1, 1);
  form->addWidget(remember_, 2, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {loginButton_, applyButton_, offlineButton_, cancel})
    buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(form);
  layout->addWidget(status_);
  layout->addLayout(buttons);

  // The recent names, the newest first, and the remembered password of the first.
  for (const std::string& name : ReadRecentNames(state_.home.path()))
    userName_->addItem(QString::fromStdString(name));
  if (userName_->count() > 0) {
    userName_->setCurrentIndex(0);
    const std::string remembered =
        session_.rememberedPassword(userName_->currentText().toStdString());
    if (!remembered.empty()) {
      password_->setText(QString::fromStdString(remembered));
      remember_->setChecked(true);
    }
  }
  (userName_->currentText().isEmpty() ? static_cast<QWidget*>(userName_) : password_)->setFocus();

  animation_.setInterval(500);
  connect(&animation_, &QTimer::timeout, this, &CLoginDlg::animateStatus);
  connect(loginButton_, &QPushButton::clicked, this, &CLoginDlg::startLogin);
  connect(applyButton_, &QPushButton::clicked, this, &CLoginDlg::applyAccount);
  connect(offlineButton_, &QPushButton::clicked, this, [this] {
    state_.login.online = false;
    done(kOffline);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CLoginDlg::~CLoginDlg() {
  while (busy_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  if (worker_.joinable()) worker_.join();
}

void CLoginDlg::reject() {
  // 取消, Esc or the close box: a discovery under way stops waiting.
  session_.cancel();
  QDialog::reject();
}

void CLoginDlg::setBusy(bool busy) {
  loginButton_->setEnabled(!busy);
  applyButton_->setEnabled(!busy);
  offlineButton_->setEnabled(!busy);
  if (busy) {
    status_->clear();
    animation_.start();
  } else {
    animation_.stop();
    status_->show();
  }
}

void CLoginDlg::animateStatus() {
  if (status_->isVisible()) {
    status_->hide();
  } else {
    status_->setText(QString::fromStdString(NextStatusText(status_->text().toStdString())));
    status_->show();
  }
}

void CLoginDlg::startLogin() {
  const std::string user = userName_->currentText().trimmed().toStdString();
  const std::string password = password_->text().toStdString();
  if (user.empty() || password.empty() || busy_) return;
  const bool remember = remember_->isChecked();
  if (worker_.joinable()) worker_.join();
  busy_ = true;
  setBusy(true);
  // Finding the server and logging in run beside the dialog, which keeps answering.
  worker_ = std::thread([this, user, password, remember] {
    LoginOutcome outcome = LoginOutcome::Failed;
    try {
      if (!session_.EnsureDatabase()) {
        prompter_.error("连接服务器失败, 请稍候再试!");
      } else {
        outcome = session_.login(user, password, remember);
      }
    } catch (const std::exception& error) {
      // Nothing may leave this thread: told like any failed login.
      prompter_.error(std::string("登录出错: ") + error.what());
    }
    QMetaObject::invokeMethod(
        this, [this, outcome] { finishLogin(outcome); }, Qt::QueuedConnection);
  });
}

void CLoginDlg::finishLogin(LoginOutcome outcome) {
  busy_ = false;
  setBusy(false);
  // When the server could not be reached, the status line says why.
  const std::string& problem = session_.connectionProblem();
  status_->setText(QString::fromStdString(problem.empty() ? session_.status() : problem));
  if (outcome == LoginOutcome::LoggedIn) done(kLoggedIn);
}

bool CLoginDlg::waitForLogin(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (busy_ && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  QCoreApplication::processEvents();
  return !busy_;
}

void CLoginDlg::applyAccount() {
  if (!session_.EnsureDatabase()) {
    prompter_.error("连接服务器失败, 请稍候再试!");
    return;
  }
  CApplyAccountDlg::Run(session_, AccountMode::Apply, this);
}

}  // namespace quillon
