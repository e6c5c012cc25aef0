// UpdateSubWnd of a million rows until the result list has painted its first screen, against
// the result document's own parse and row building of the same text, in the same run.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MillionPaths.h"
#include "resultwnd/CQvResultSubWnd.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the result-document benchmark measures: parse the update form and build the rows.
double TimeDocument(const std::string& text, std::size_t& rows) {
    QvResultListDocument document;
    const auto start = Clock::now();
    document.ReadUpdateForm(text);
    const std::vector<QvResultRow> built = document.BuildRows();
    const double ms = Ms(start);
    rows = built.size();
    return ms;
}

double TimeWindow(CQvResultSubWnd& window, const std::string& text) {
    const auto start = Clock::now();
    window.UpdateSubWnd(text.c_str());
    const QPixmap painted = window.ResultList()->grab();
    const double ms = Ms(start);
    if (window.Rows().GetRowCount() != 1000000 || painted.isNull())
        std::fprintf(stderr, "the window did not take the million rows\n");
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int nRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const qvbench::ResultLists lists = qvbench::MakeMillionPaths();
    const std::string text = QvResultListDocument::WriteUpdateForm(lists.files, lists.folders);
    const std::string empty = QvResultListDocument::WriteUpdateForm({}, {});

    QWidget owner;
    owner.setGeometry(0, 0, 640, 200);
    owner.show();
    auto* pWindow = new CQvResultSubWnd(&owner);
    pWindow->CreateSubWnd(
        &owner,
        QvResultListDocument::WriteCreationForm(640, QvStringArray(), QvStringArray()).c_str(), 0,
        0, 200);
    if (!QTest::qWaitForWindowExposed(pWindow))
        std::fprintf(stderr, "the result window was not exposed\n");

    std::vector<double> document;
    std::vector<double> window;
    std::size_t rows = 0;
    // Each measurement starts with the window's previous rows freed, so both allocate into
    // the same state of the heap.
    for (int round = 0; round < nRounds; ++round) {
        pWindow->UpdateSubWnd(empty.c_str());
        document.push_back(TimeDocument(text, rows));
        pWindow->UpdateSubWnd(empty.c_str());
        pWindow->grab();
        window.push_back(TimeWindow(*pWindow, text));
    }
    const double nDocument = Median(document);
    const double nWindow = Median(window);
    std::printf("rows                               %zu\n", rows);
    std::printf("document parse + rows (median ms)  %.1f\n", nDocument);
    std::printf("UpdateSubWnd to first paint (ms)   %.1f\n", nWindow);
    std::printf("ratio window / document            %.2f (limit 1.30)\n", nWindow / nDocument);
    return nWindow / nDocument <= 1.3 ? 0 : 1;
}
