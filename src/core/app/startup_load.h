#pragma once

#include "core/data/cache_files.h"
#include "core/state/app_state.h"

namespace quillon {

// The start-up path every front end takes: the settings record (and the data year text from
// it), then the cache files into the live tables. Returns what the load noticed.
CacheLoadReport LoadStartupState(AppState& state);

}  // namespace quillon
