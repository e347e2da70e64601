#pragma once

#include <QWidget>

#include "gui/ui/chart_control.h"

namespace quillon {

// The screening panel's two charts, one above the other, that the FHS and sector dialogs borrow
// while they are open: lent, it fills the dialog's frame; given back, it sits hidden at the top
// of its owner, full width and 166 pixels high.
class CChartPanel final : public QWidget {
  Q_OBJECT
 public:
  explicit CChartPanel(QWidget* owner);

  CChartControl& first() { return *first_; }
  CChartControl& second() { return *second_; }

  // Lent, it starts blank: nothing of what the last borrower showed.
  void lendTo(QWidget* frame);
  void giveBackTo(QWidget* owner);

 private:
  CChartControl* first_;
  CChartControl* second_;
};

}  // namespace quillon
