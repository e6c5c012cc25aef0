// The "searchthreads" setting: how many threads read folders ahead of a search's walk.
#pragma once

class CQvJSONFileMng;

namespace qv {

inline constexpr char kSearchThreadsKey[] = "searchthreads";
inline constexpr int kMostSearchThreads = 64;

// What the setting means when it is 0 (the config copy's value), missing or no such number:
// the smaller of 8 and the processors this process may run on.
int DefaultSearchThreads();

// The whole number from 1 to kMostSearchThreads under the key (the user copy first), else
// DefaultSearchThreads().
int ReadSearchThreadsSetting(const CQvJSONFileMng& env);

}  // namespace qv
