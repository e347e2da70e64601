#pragma once

#include <QKeyEvent>

namespace quillon {

// Esc and Enter: the keys a panel of the main window swallows, so that it can neither be closed
// nor act from the keyboard by accident.
inline bool IsPanelCloseKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Escape || event.key() == Qt::Key_Return ||
         event.key() == Qt::Key_Enter;
}

}  // namespace quillon
