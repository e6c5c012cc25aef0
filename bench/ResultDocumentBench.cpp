// Writes and reads back the result list document for a million paths: the text the main
// dialog hands the result window after a large search, and the rows the window builds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "foundation/QvStringArray.h"
#include "result/QvResultListDocument.h"

namespace {

// The first tenth of the indices become folders, the rest files.
constexpr int kPaths = 1000000;
constexpr int kFolders = kPaths / 10;

struct Lists {
    QvStringArray files;
    QvStringArray folders;
};

// 900,000 files and 100,000 folders of a realistic depth; every seventh name is not ASCII.
const Lists& MillionPaths() {
    // Built on the first call and never freed, so all benchmarks share one copy and none of them
    // times its construction or release.
    static const Lists* const s_pLists = [] {
        auto* pLists = new Lists();
        pLists->files.Reserve(kPaths - kFolders);
        pLists->folders.Reserve(kFolders);
        for (int i = 0; i < kPaths; ++i) {
            QvString path;
            // The length and the non-ASCII letters of this name reach the written text, so
            // changing it changes text_MiB.
            const char16_t* name = i % 7 == 0 ? u"r\u00E9sum\u00E9_\u65E5\u672C" : u"report";
            if (i < kFolders) {
                path.Format(u"/home/user/projects/p%03d/src/module%02d/%s_%06d", i % 1000, i % 97,
                            name, i);
                pLists->folders.Add(std::move(path));
            } else {
                // Index 100001 gives "/home/user/projects/p001/src/module91/report_100001.txt".
                // The running index makes each path unique, and the pair of project and module
                // repeats only after 97,000 indices.
                path.Format(u"/home/user/projects/p%03d/src/module%02d/%s_%06d.txt", i % 1000,
                            i % 97, name, i);
                pLists->files.Add(std::move(path));
            }
        }
        return pLists;
    }();
    return *s_pLists;
}

double PeakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark that never falls, so a benchmark
    // that follows another in the same process starts from the peak reached before it.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The peak of the whole process, and how much of it the million input paths already took.
void ReportPeak(benchmark::State& state, double inputMiB) {
    state.counters["input_rss_MiB"] = inputMiB;
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_WriteUpdateForm(benchmark::State& state) {
    const Lists& lists = MillionPaths();
    // Read after MillionPaths and ahead of the loop, so that the paths are already in the figure.
    const double inputMiB = PeakRssMiB();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = QvResultListDocument::WriteUpdateForm(lists.files, lists.folders);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    ReportPeak(state, inputMiB);
}

void BM_ReadUpdateForm(benchmark::State& state) {
    const Lists& lists = MillionPaths();
    const double inputMiB = PeakRssMiB();
    // Written once outside the loop, so only the parsing, the building of the rows and the
    // document's own lifetime are timed.
    const std::string text = QvResultListDocument::WriteUpdateForm(lists.files, lists.folders);
    std::size_t rows = 0;
    for (auto _ : state) {
        QvResultListDocument document;
        if (!document.ReadUpdateForm(text)) {
            // The loop has to be left after SkipWithError, which marks the run as failed but does
            // not end it.
            state.SkipWithError("the update form did not parse");
            break;
        }
        rows = document.BuildRows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    ReportPeak(state, inputMiB);
}

// Times the whole way from lists to rows; the text is a temporary that is released as soon as
// ReadUpdateForm returns.
void BM_WriteAndReadBack(benchmark::State& state) {
    const Lists& lists = MillionPaths();
    const double inputMiB = PeakRssMiB();
    std::size_t rows = 0;
    for (auto _ : state) {
        QvResultListDocument document;
        document.ReadUpdateForm(QvResultListDocument::WriteUpdateForm(lists.files, lists.folders));
        rows = document.BuildRows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    ReportPeak(state, inputMiB);
}

BENCHMARK(BM_WriteUpdateForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUpdateForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
