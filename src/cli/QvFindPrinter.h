// The engine's delegate of qvtrawlix-find: prints each file as the walk lists it and names the
// folders it cannot read, so that nothing waits for the end of a long walk.
#pragma once

#include "cli/QvBufferedWriter.h"
#include "cli/QvFindErrorReport.h"
#include "foundation/QvStringArray.h"
#include "search/IQvFindPathBytes.h"

namespace qv {

// Files are printed, one path and the end byte, in the order of the list, and then taken out of
// it: their count is all the run needs later, and a walk of a million hits holds a few at a
// time. A file whose bytes the walk handed over is printed from them, as the file system names
// it, without turning its result back into UTF-8. Folders come after the walk, as the output
// lists them after every file. Not owned by the engine.
class QvFindPrinter final : public IQvFileMngEventDelegate, public IQvFindPathBytes {
public:
    QvFindPrinter(QvStringArray& files, char end, QvBufferedWriter& out, QvFindErrorReport& report)
        : m_files(files), m_end(end), m_out(out), m_report(report) {}

    void onFindCount(int nFile, int nDirectory) override;
    void onFindReserved1(int, int, int) override {}
    void onFindReserved2(int, int, int) override {}
    void onFindReserved3(int, int, int) override {}
    void onFindReserved4(int, int, int) override {}
    void onFindError(const QvString& strFolder, int nError) override {
        m_report.onFindError(strFolder, nError);
    }
    void onFindFileBytes(std::string_view folder, std::string_view name) override;

    // Prints what the walk found after the last count, then the folders.
    void Finish(const QvStringArray& folders);
    // Every file the walk found, printed.
    int FilesFound() const { return m_nFound; }

private:
    void PrintFiles();

    QvStringArray& m_files;
    char m_end;
    QvBufferedWriter& m_out;
    QvFindErrorReport& m_report;
    int m_nFound = 0;
    int m_nFromBytes = 0;  // files printed from their bytes whose results are not in yet
};

}  // namespace qv
