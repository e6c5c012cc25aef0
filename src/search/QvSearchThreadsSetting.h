// The "searchthreads" setting: how many threads read folders ahead of a search's walk.
#pragma once

class CQvJSONFileMng;

namespace qv {

inline constexpr int kMostSearchThreads = 64;

// The whole number from 1 to kMostSearchThreads under "searchthreads" (the user copy first),
// or CQvFileMng::DefaultSearchThreads() when neither copy holds one.
int ReadSearchThreadsSetting(const CQvJSONFileMng& env);

}  // namespace qv
