// The user's own folders for settings and caches, by the XDG base directory rules.
#pragma once

#include <string>

namespace qv::platform {

// $XDG_CONFIG_HOME, or $HOME/.config; a relative or empty value counts as unset. Empty when
// neither gives an absolute folder.
std::string UserConfigHome();

// $XDG_CACHE_HOME, or $HOME/.cache, by the same rules.
std::string UserCacheHome();

}  // namespace qv::platform
