// The path separator; every rule written with a backslash on Windows uses it.
#pragma once

inline constexpr char16_t kPathSep = u'/';
inline constexpr char16_t kPathSepText[] = u"/";
