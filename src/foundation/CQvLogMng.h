// The single outlet for diagnostic lines: time-stamped, on standard error, behind a switch.
#pragma once

#include <array>
#include <cstddef>

#include "foundation/QvFormat.h"

class CQvLogMng {
public:
    // The process-wide instance; its switch is on when QVTRAWLIX_LOG=1 at creation.
    static CQvLogMng* GetInstance();

    explicit CQvLogMng(bool bEnabled) : m_bEnabled(bEnabled) {}
    CQvLogMng(const CQvLogMng&) = delete;
    CQvLogMng& operator=(const CQvLogMng&) = delete;
    virtual ~CQvLogMng() = default;

    bool IsEnabled() const { return m_bEnabled; }

    // Writes "[hh:mm:ss:mmm]:message\n"; a message is cut to 1024 units. With the switch off
    // nothing is formatted.
    template <typename... Args>
    void Trace(const char16_t* szFormat, const Args&... args) {
        if (!m_bEnabled)
            return;
        const std::array<qv::QvFormatArg, sizeof...(Args)> packed{qv::QvFormatArg(args)...};
        TraceArgs(szFormat, packed.data(), packed.size());
    }

private:
    void TraceArgs(const char16_t* szFormat, const qv::QvFormatArg* args, std::size_t count);

    const bool m_bEnabled;
};
