/*
 * Wraps dlopen and dlsym so that a failure leaves the loader's own reason in the caller's string,
 * which is untouched on success.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/DebugOutput.h"

namespace qv::platform {

namespace {

// dlerror forgets its message once read, so it is called once and the result kept; without a
// message the fallback names what was asked for.
std::string LastLoaderError(const char* szFallback) {
    const char* szError = ::dlerror();
    return szError != nullptr ? szError : szFallback;
}

}  // namespace

void* LoadSharedLibrary(const char* szName, std::string& error) {
    // Local: nothing of it is visible to libraries loaded later, as with a library linked in.
    void* pLibrary = ::dlopen(szName, RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr)
        error = LastLoaderError(szName);
    return pLibrary;
}

// An older loader error is cleared first, so the reason reported belongs to this lookup.
void* FindLibraryFunction(void* pLibrary, const char* szName, std::string& error) {
    ::dlerror();
    void* pFunction = ::dlsym(pLibrary, szName);
    if (pFunction == nullptr)
        error = LastLoaderError(szName);
    return pFunction;
}

void ReportUnusableLibrary(const char* szName, const char* szConsequence,
                           const std::string& error) {
    WriteDebugOutput(std::string(szName) + " cannot be used, so " + szConsequence + ": " +
                     (error.empty() ? "it did not initialise" : error) + "\n");
}

}  // namespace qv::platform
