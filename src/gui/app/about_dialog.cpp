#include "gui/app/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/program_version.h"
#include "gui/ui/static_link.h"

namespace quillon {

CAboutDlg::CAboutDlg(Prompter& prompter, const std::string& supportMail,
                     const std::string& homePage, QWidget* parent)
    : QDialog(parent) {
  setObjectName("dialog100");
  setWindowTitle("关于 Quillon");
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(
      QString("Quillon  版本 %1").arg(QString::fromStdString(ProgramFileVersion())), this);
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  title->setFont(big);
  layout->addWidget(title);
  // Only addresses a site has set ([program] in quillon.ini): none leads nowhere.
  if (!supportMail.empty()) {
    const QString address = QString::fromStdString(supportMail);
    auto* mail = new CStaticLink(address, "mailto:" + address, prompter, this);
    mail->setObjectName("id1540");
    layout->addWidget(mail);
  }
  if (!homePage.empty()) {
    const QString page = QString::fromStdString(homePage);
    auto* web = new CStaticLink(page, page, prompter, this);
    web->setObjectName("id1135");
    layout->addWidget(web);
  }
  auto* contact = new QPlainTextEdit(this);
  contact->setObjectName("id1144");
  contact->setReadOnly(true);
  contact->setPlainText(
      supportMail.empty()
          ? "问题与建议请告诉为您安装 Quillon 的人, 说明您的操作步骤和看到的提示。"
          : "问题与建议请写信给我们, 说明您的操作步骤和看到的提示, 我们会尽快回复。");
  contact->setMaximumHeight(80);
  layout->addWidget(contact);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText("确定");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

CNotesDlg::CNotesDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("dialog382");
  setWindowTitle("软件小说明");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      "1. 股票分析: 用各排条件按钮筛选股票, 先点\"查询\"列出全部股票, 再选条件; 条件只会删除股票,\n"
      "   放宽条件后请重新\"查询\"。点列标题排序, \"过滤前\"保留排序后的前几只。\n"
      "2. 选中股票后点\"加入自选股\", 在\"自选股\"中查看、删除; 条件组合可以保存为 .pro 文件。\n"
      "3. 双击\"行业\"列列出同行业股票, 双击\"网址\"列打开公司网站。\n"
      "4. 指数分析: 沪深300、上证Ａ股、深证成指的市盈率、市净率和净资产收益率与历年比较。\n"
      "5. 登录后程序自动从服务器更新数据; 脱机运行时使用本机保存的数据。",
      this);
  text->setObjectName("id1000");
  layout->addWidget(text);
  auto* close = new QPushButton("关闭", this);
  close->setObjectName("id1");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace quillon
