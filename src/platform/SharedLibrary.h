// Shared libraries loaded while the program runs (dlopen), for what only some sessions use: the
// program then starts without them and the libraries they pull in.
#pragma once

#include <string>

namespace qv::platform {

// Loads the library by its file name (a soname such as "libcurl.so.4", looked up as the
// loader looks up any library) with every symbol bound at once. The library stays loaded for
// the life of the process. Null, with the loader's reason in error, when it cannot be loaded.
void* LoadSharedLibrary(const char* szName, std::string& error);

// The address of a function of a loaded library; null, with the reason in error, when the
// library has none of that name.
void* FindLibraryFunction(void* pLibrary, const char* szName, std::string& error);

// Fills pfn with the function szName of pLibrary, converted to its type; false when missing.
template <typename F>
bool BindLibraryFunction(void* pLibrary, const char* szName, F& pfn, std::string& error) {
    pfn = reinterpret_cast<F>(FindLibraryFunction(pLibrary, szName, error));
    return pfn != nullptr;
}

// Says on standard error that the library cannot be used, what therefore fails and why.
void ReportUnusableLibrary(const char* szName, const char* szConsequence, const std::string& error);

// Loads the library and hands it to fnBind(pLibrary, error), which fetches its functions and
// returns whether it found them all. False when either step fails; the reason has then gone
// to standard error, with szConsequence ("no web request can be sent").
template <typename FnBind>
bool LoadLibraryFunctions(const char* szName, const char* szConsequence, FnBind&& fnBind) {
    std::string error;
    void* pLibrary = LoadSharedLibrary(szName, error);
    const bool bLoaded = pLibrary != nullptr && fnBind(pLibrary, error);
    if (!bLoaded)
        ReportUnusableLibrary(szName, szConsequence, error);
    return bLoaded;
}

// The functions of a library, which pfnBind fetches into a Functions table when the first call
// loads it (from any thread; later calls only answer). Null when the library cannot be used,
// reported as LoadLibraryFunctions does. One library per table type; it stays loaded for the
// life of the process.
template <typename Functions>
const Functions* LoadLibraryOnce(const char* szName, const char* szConsequence,
                                 bool (*pfnBind)(void* pLibrary, Functions& functions,
                                                 std::string& error)) {
    struct Loaded {
        Functions functions;
        bool bLoaded = false;
    };
    static const Loaded s_loaded = [&] {
        Loaded loaded;
        loaded.bLoaded =
            LoadLibraryFunctions(szName, szConsequence, [&](void* pLibrary, std::string& error) {
                return pfnBind(pLibrary, loaded.functions, error);
            });
        return loaded;
    }();
    return s_loaded.bLoaded ? &s_loaded.functions : nullptr;
}

}  // namespace qv::platform
