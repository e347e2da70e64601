#include "app/app_state.h"

namespace quillon {

void ReadStartupSettings(AppState& state) {
  state.settings = ReadAppSettings(state.home);
  // Without a settings file the data year text stays empty rather than "0".
  std::error_code error;
  if (std::filesystem::exists(state.home / kSettingsFileName, error)) {
    state.login.dataYearText = std::to_string(state.settings.dataYear);
  }
}

}  // namespace quillon
