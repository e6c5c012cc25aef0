// Running a peer program quietly and timing it, shared by the benchmarks.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qvbench {

struct RunResult {
    double ms = 0;
    long maxRssKb = 0;
    bool ok = false;
    int exitCode = -1;
};

// Runs the program with its output to /dev/null; ok when it exits with 0 or 1 (a search
// that found nothing).
RunResult RunQuiet(const std::vector<std::string>& args);

double Median(std::vector<double> values);

template <typename Body>
double TimeMs(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace qvbench
