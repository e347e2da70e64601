#pragma once

#include "core/login/login_session.h"
#include "gui/app/kestrel_view.h"

namespace quillon {

// What the main window's panels work with.
struct DesktopServices {
  AppState& state;
  Prompter& prompter;
  LoginSession* session;
  AppDatabase& database;

  // The server database, there once the user has logged in.
  AppDatabase* server() const { return state.login.online ? &database : nullptr; }
};

// The panels of the main view: screening, market valuation, paired positions and the pair wave
// log. The screening panel's research tools open the others through the view.
CKestrelView::Panels DesktopPanels(const DesktopServices& services);

}  // namespace quillon
