// The bounds a request runs under: how large a reply may grow and how long a transfer may go
// without a byte.
#pragma once

#include <chrono>
#include <climits>
#include <cstddef>

struct QvHttpLimits {
    // The "downloadlimitmb" default.
    static constexpr int kDefaultDownloadLimitMb = 1024;
    // A server reply of this system is a short JSON text; anything far larger is not one.
    static constexpr std::size_t kTextReplyLimit = std::size_t{4} << 20;
    // The longest body the int lengths of the callback can describe.
    static constexpr std::size_t kMaxBodyBytes = INT_MAX;
    static constexpr std::chrono::milliseconds kDefaultStallLimit{30000};

    // Megabytes (MiB) as a byte bound, capped at kMaxBodyBytes; 0 for a count below 1.
    static constexpr std::size_t DownloadBytesFromMb(int nMb) {
        if (nMb < 1)
            return 0;
        const std::size_t nMaxMb = kMaxBodyBytes >> 20;
        return static_cast<std::size_t>(nMb) > nMaxMb ? kMaxBodyBytes
                                                      : static_cast<std::size_t>(nMb) << 20;
    }

    std::size_t nDownloadLimit = DownloadBytesFromMb(kDefaultDownloadLimitMb);
    std::size_t nTextReplyLimit = kTextReplyLimit;
    // No byte in either direction for this long ends a transfer.
    std::chrono::milliseconds stallLimit = kDefaultStallLimit;
};
