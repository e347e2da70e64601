/*
 * Builds the 52-week-top window around a Week52TopPanel, which holds the settings, picks, buy
 * record and holder counts; the widgets only mirror it. Each button goes through run. run copies
 * the controls into the panel settings, calls the action, turns a DatabaseError into a prompter
 * error, and then writes the settings back to the controls. After a panel call changes a list,
 * showPicks or showRecord refill the list boxes from the panel. Builds and the rotation report
 * progress through a CLongWork. Buy details come from ask_, which defaults to the modal
 * CBuyDetailDlg.
 */
#include "gui/studies/week52_top_dialog.h"
#include "gui/studies/rotation_months_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/format.h"
#include "core/db/database_error.h"
#include "gui/app/long_work.h"
#include "gui/studies/buy_detail_dialog.h"

namespace quillon {

CWeek52TopDlg::CWeek52TopDlg(const Week52TopPanel::Services& services, StockNames names,
                             std::vector<StockRef> stocks, QWidget* parent)
    : QDialog(parent),
      panel_(services, std::move(names), std::move(stocks)),
      prompter_(services.prompter) {
  setObjectName("dialog398");
  setWindowTitle("52WeekTop");
  // ask_ is set before any button exists, so every record action that needs a code and date gets
  // the modal dialog unless setAskBuyDetail replaces it.
  ask_ = [this](const BuyDetail& initial, bool codeEditable) {
    return CBuyDetailDlg::Ask(this, initial, codeEditable);
  };
  stocks_ = new CTextListBox("股票", "id1325", this);
  picks_ = new CTextListBox("选股", "id1326", this);
  bought_ = new CTextListBox("当前买入的", "id1327", this);
  sold_ = new CTextListBox("买过并卖出", "id1328", this);
  tracked_ = new CTextListBox("跟踪", "id1329", this);
  holders_ = new CTextListBox("股东人数", "id1330", this);
  holders_->allowSeveral();
  SetStockEntries(*stocks_, panel_.stockRefs(), "-");
  // Selecting a stock or a pick loads that code's holder counts. A change that leaves nothing
  // selected is ignored.
  connect(stocks_, &QListWidget::itemSelectionChanged, this, [this] {
    if (const auto index = stocks_->selectedIndex()) showHolders(panel_.stockCode(*index));
  });
  connect(picks_, &QListWidget::itemSelectionChanged, this, [this] {
    if (const auto index = picks_->selectedIndex()) showHolders(panel_.pickCode(*index));
  });

  // The count is read once, after SetStockEntries has filled the list.
  auto* stockBox = new QGroupBox(QString("股票 (%1)").arg(stocks_->count()), this);
  auto* stockLayout = new QVBoxLayout(stockBox);
  stockLayout->addWidget(stocks_);

  auto* middle = new QVBoxLayout;
  middle->addWidget(makeSettings());
  middle->addWidget(makeBuilders());
  middle->addWidget(makePicks(), 1);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(stockBox, 2);
  layout->addLayout(middle, 3);
  layout->addWidget(makeRecord(), 3);
  resize(1100, 680);

  // showSettings needs the controls made by makeSettings, and it must run before the first
  // takeSettings. Otherwise run would copy the controls' defaults over the panel's settings. The
  // record is loaded through run, so a database failure at opening is reported instead of escaping
  // the constructor.
  showSettings();
  run([this] {
    panel_.loadRecord();
    showRecord();
  });
}

QPushButton* CWeek52TopDlg::button(const char* caption, int id,
                                   const std::function<void()>& action) {
  auto* push = new QPushButton(QString::fromUtf8(caption), this);
  push->setObjectName(QString("id%1").arg(id));
  push->setAutoDefault(false);
  // action is copied into the lambda because callers pass temporaries that end when button
  // returns.
  connect(push, &QPushButton::clicked, this, [this, action] { run(action); });
  return push;
}

QWidget* CWeek52TopDlg::makeSettings() {
  auto* box = new QGroupBox("设置", this);
  auto* grid = new QGridLayout(box);
  year_ = new QSpinBox(box);
  year_->setObjectName("id1144");
  year_->setRange(panel_.years().yearBoxFirst(), panel_.years().yearBoxLast());
  month_ = new QSpinBox(box);
  month_->setObjectName("id1145");
  month_->setRange(1, 12);
  grid->addWidget(new QLabel("年", box), 0, 0);
  grid->addWidget(year_, 0, 1);
  grid->addWidget(new QLabel("月", box), 0, 2);
  grid->addWidget(month_, 0, 3);
  top_ = new QButtonGroup(box);
  auto* radios = new QHBoxLayout;
  // The group ids are 0, 1 and 2, in the order shown. takeSettings and showSettings exchange that
  // id as topIndex, not the caption's number.
  const std::pair<int, const char*> tops[] = {{1332, "100"}, {1333, "80"}, {1334, "50"}};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(tops[i].second, box);
    radio->setObjectName(QString("id%1").arg(tops[i].first));
    top_->addButton(radio, i);
    radios->addWidget(radio);
  }
  grid->addLayout(radios, 1, 0, 1, 4);
  noHeader_ = new QCheckBox("no header", box);
  noHeader_->setObjectName("id1118");
  noHeader_->setToolTip("多持有 20 只股票");
  latest_ = new QCheckBox("最新", box);
  latest_->setObjectName("id1119");
  latest_->setToolTip("按最近 56 天的增长选一次, 估值到 2 月 22 日");
  fullUpdate_ = new QCheckBox("全部更新", box);
  fullUpdate_->setObjectName("id1121");
  grid->addWidget(noHeader_, 2, 0, 1, 2);
  grid->addWidget(latest_, 2, 2);
  grid->addWidget(fullUpdate_, 2, 3);
  return box;
}

QWidget* CWeek52TopDlg::makeBuilders() {
  auto* box = new QGroupBox("增长表和回测", this);
  auto* grid = new QGridLayout(box);
  const DataYears years = panel_.years();
  const std::string monthlyTip =
      Format("%d 到 %d 年的月度增长, 写入月度增长表", years.growthFirst(), years.growthLast());
  const struct {
    const char* caption;
    int id;
    GrowthBuild build;
    const char* tip;
  } builders[] = {
      {"更新历史数据", 1506, GrowthBuild::Monthly, monthlyTip.c_str()},
      {"最近", 1508, GrowthBuild::ShortRecent, "最近 56 天和 31 天的增长"},
      {"计算贝塔", 1512, GrowthBuild::Beta, "每只股票每年相对指数的贝塔, 写入贝塔表"},
      {"更新历史数据新", 1513, GrowthBuild::SixtyDay, "每月末的 60 日增长, 写入六十日增长表"},
      {"最近新", 1514, GrowthBuild::LongRecent, "最近 120 个交易日的增长和平均成交额"},
  };
  int column = 0;
  for (const auto& builder : builders) {
    // kind and title are copied out because builder is a loop reference that ends with each pass.
    const GrowthBuild kind = builder.build;
    const QString title = QString::fromUtf8(builder.caption);
    QPushButton* push =
        button(builder.caption, builder.id, [this, kind, title] { build(kind, title); });
    push->setToolTip(QString::fromUtf8(builder.tip));
    // Cells fill three per row: the five builders take row 0, columns 0 to 2, and row 1, columns 0
    // and 1. That leaves cell (1, 2) for the rotation button.
    grid->addWidget(push, column / 3, column % 3);
    ++column;
  }
  // The original's caption was "Button1": the button says what it does.
  QPushButton* rotation = button("轮动回测", 1498, [this] { runRotation(); });
  rotation->setToolTip("按月轮动回测: 写交易流水, 显示每月增长");
  grid->addWidget(rotation, 1, 2);
  return box;
}

QWidget* CWeek52TopDlg::makePicks() {
  auto* box = new QGroupBox("选股", this);
  auto* layout = new QVBoxLayout(box);
  picksCount_ = new QLabel("数量:0", box);
  picksCount_->setObjectName("id1135");
  layout->addWidget(picksCount_);
  layout->addWidget(picks_, 1);
  auto* buttons = new QGridLayout;
  // captions and actions pair up by index, so both arrays must keep the same order and the count
  // of seven. Buttons fill four per row, so row 0 has four and row 1 has three.
  const std::pair<const char*, int> captions[] = {{"输出", 1500},    {"保存", 1501}, {"载入", 1502},
                                                  {"删除", 1505},    {"清空", 1507}, {"标记", 1509},
                                                  {"添加跟踪", 1510}};
  const std::function<void()> actions[] = {
      [this] { panel_.exportPicks(); },
      [this] { panel_.savePicks(); },
      [this] {
        panel_.loadPicks();
        showPicks();
      },
      [this] {
        // The optional selected index is passed on as it is, so an empty selection reaches the
        // panel.
        panel_.deletePick(picks_->selectedIndex());
        showPicks();
      },
      [this] {
        panel_.clearPicks();
        showPicks();
      },
      [this] {
        panel_.markPicks();
        showPicks();
      },
      [this] {
        // Tracking changes the record lists, so the record is shown again, not the picks.
        panel_.trackPick(picks_->selectedIndex(), ask_);
        showRecord();
      },
  };
  for (int i = 0; i < 7; ++i) {
    buttons->addWidget(button(captions[i].first, captions[i].second, actions[i]), i / 4, i % 4);
  }
  layout->addLayout(buttons);
  return box;
}

QWidget* CWeek52TopDlg::makeRecord() {
  auto* box = new QWidget(this);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  // group captures box and layout by reference. It is called only while this function runs.
  const auto group = [&](const char* caption, CTextListBox* list,
                         const std::vector<QPushButton*>& pushes) {
    auto* frame = new QGroupBox(QString::fromUtf8(caption), box);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(list, 1);
    if (!pushes.empty()) {
      auto* row = new QHBoxLayout;
      for (QPushButton* push : pushes) row->addWidget(push);
      row->addStretch(1);
      inner->addLayout(row);
    }
    layout->addWidget(frame, 1);
  };
  group("当前买入的", bought_,
        {button("添加", 1571,
                [this] {
                  panel_.addBought(ask_);
                  showRecord();
                }),
         button("删除", 1572,
                [this] {
                  panel_.deleteBought(bought_->selectedIndex());
                  showRecord();
                }),
         button("卖出", 1573, [this] {
           panel_.sell(bought_->selectedIndex(), ask_);
           showRecord();
         })});
  group("买过并卖出", sold_, {});
  group("跟踪", tracked_, {button("删除", 1511, [this] {
          panel_.deleteTracked(tracked_->selectedIndex());
          showRecord();
        })});
  group("股东人数", holders_, {});
  return box;
}

// Only a DatabaseError is caught. Any other exception leaves run before showSettings.
void CWeek52TopDlg::run(const std::function<void()>& action) {
  takeSettings();
  try {
    action();
  } catch (const DatabaseError& error) {
    prompter_.error(std::string("数据库错误: ") + error.what());
  }
  // Runs after every action, so any settings the panel changed during it appear in the controls.
  showSettings();
}

void CWeek52TopDlg::takeSettings() {
  Week52TopSettings& settings = panel_.settings();
  settings.year = year_->value();
  settings.month = month_->value();
  // checkedId is -1 when no radio is checked, and that becomes 0, the first option.
  settings.topIndex = std::max(0, top_->checkedId());
  settings.noHeader = noHeader_->isChecked();
  settings.latest = latest_->isChecked();
  settings.fullUpdate = fullUpdate_->isChecked();
}

void CWeek52TopDlg::showSettings() {
  const Week52TopSettings& settings = panel_.settings();
  year_->setValue(settings.year);
  month_->setValue(settings.month);
  // button() returns null for an id it does not hold, so topIndex must stay between 0 and 2.
  top_->button(settings.topIndex)->setChecked(true);
  noHeader_->setChecked(settings.noHeader);
  latest_->setChecked(settings.latest);
  fullUpdate_->setChecked(settings.fullUpdate);
}

void CWeek52TopDlg::build(GrowthBuild build, const QString& title) {
  // A build reached through a button is already inside run, so the settings were read just before.
  CLongWork work(title, this);
  panel_.build(build, work);
  work.finish();
  // The dialog stays open for the next step, its lists read again.
  panel_.loadRecord();
  showRecord();
}

void CWeek52TopDlg::runRotation() {
  CLongWork work("轮动回测", this);
  // The picks are shown again whatever the outcome. Only a completed result opens the month table,
  // titled with the settings year.
  const RotationResult result = panel_.runRotation(work);
  work.finish();
  showPicks();
  if (!result.completed) return;
  // The month dialog is a temporary shown modally. Its destructor runs as soon as exec returns.
  CRotationMonthsDlg(result, panel_.settings().year, prompter_, this).exec();
}

void CWeek52TopDlg::showPicks() {
  picks_->setEntries(panel_.picks(), panel_.pickRows(), {"代码", "名称", "状态"});
  picksCount_->setText(QString::fromStdString(panel_.picksCountText()));
}

void CWeek52TopDlg::showRecord() {
  // Each entry gives one display line plus code, name and date fields under the three headings.
  const auto show = [](CTextListBox& list, const std::vector<BuyEntry>& entries) {
    std::vector<std::string> lines;
    Table fields;
    for (const BuyEntry& entry : entries) {
      lines.push_back(entry.text());
      fields.push_back({entry.code, entry.name, entry.date});
    }
    list.setEntries(lines, fields, {"代码", "名称", "日期"});
  };
  show(*bought_, panel_.bought());
  show(*sold_, panel_.sold());
  show(*tracked_, panel_.tracked());
}

void CWeek52TopDlg::showHolders(const std::string& code) {
  // code is captured by reference, which works because run calls the lambda before showHolders
  // returns.
  run([&] {
    panel_.showHolders(code);
    std::vector<std::string> lines;
    Table fields;
    for (const HolderCount& count : panel_.holders()) {
      lines.push_back(count.text());
      fields.push_back({count.date, count.count, count.change});
    }
    holders_->setEntries(lines, fields, {"日期", "股东人数", "变化"});
  });
}

}  // namespace quillon
