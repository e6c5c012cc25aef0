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
    long long nOutputBytes = 0;  // RunPiped only
};

// Runs the program with its output to /dev/null; ok when it exits with 0 or 1 (a search
// that found nothing).
RunResult RunQuiet(const std::vector<std::string>& args);
// The same with its standard output to a pipe that this process reads and throws away, as a
// program that reads the paths would.
RunResult RunPiped(const std::vector<std::string>& args);

double Median(std::vector<double> values);
// "1.23 0.98 0.75": the machine's load averages over 1, 5 and 15 minutes.
std::string LoadAverage();
// The value a share p (0 to 1) of the values is at most, taken from the sorted values.
double Percentile(std::vector<double> values, double p);

template <typename Body>
double TimeMs(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace qvbench
