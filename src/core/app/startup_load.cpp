#include "core/app/startup_load.h"

namespace quillon {

CacheLoadReport LoadStartupState(AppState& state) {
  ReadStartupSettings(state);
  return LoadCacheFiles(state.home, state.settings, state.tables);
}

}  // namespace quillon
