#pragma once

#include <QLabel>

#include "core/base/prompter.h"

namespace quillon {

// A hyperlink label: underlined text, a hand cursor, and a click opens its target.
class CStaticLink final : public QLabel {
  Q_OBJECT
 public:
  CStaticLink(const QString& text, QString target, Prompter& prompter, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString target_;
  Prompter& prompter_;
};

}  // namespace quillon
