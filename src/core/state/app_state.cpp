#include "core/state/app_state.h"

namespace quillon {

void ReadStartupSettings(AppState& state) {
  state.settings = ReadAppSettings(state.home.path());
  // Without a settings file the data year text stays empty rather than "0".
  std::error_code error;
  if (std::filesystem::exists(state.home.path() / kSettingsFileName, error)) {
    state.login.dataYearText = std::to_string(state.settings.dataYear);
  }
}

bool UpdateAppSettings(AppState& state, const std::function<void(AppSettings&)>& change,
                       std::error_code& error) {
  std::lock_guard guard(state.settingsMutex);
  change(state.settings);
  return WriteAppSettings(state.home.path(), state.settings, error);
}

}  // namespace quillon
