// The "searchthreads" setting: how many threads read folders ahead of a search's walk.
#pragma once

class CQvJSONFileMng;

namespace qv {

inline constexpr int kMostSearchThreads = 64;

// The whole number from 1 to kMostSearchThreads under "searchthreads" (the user copy first);
// CQvFileMng::DefaultSearchThreads() when it is 0 (the config copy's value), missing or no such
// number.
int ReadSearchThreadsSetting(const CQvJSONFileMng& env);

}  // namespace qv
