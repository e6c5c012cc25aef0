// What the copies and moves of one operation answer the file services: no entry this
// operation put in place is replaced, and a large file reports how far it is and hears
// Escape.
#pragma once

#include <cstdint>

#include "platform/CopyControl.h"
#include "result/QvResultEvents.h"
#include "result/QvResultRun.h"
#include "search/QvFolderSet.h"

namespace qv::result {

class QvResultRunControl final : public platform::CopyControl {
public:
    QvResultRunControl(const QvResultRun& run, const QvResultProgress& progress);

    // The row now in hand; pCopied, when given, collects the identities of the sources it
    // copies.
    void BeginRow(int nRow, QvFolderSet* pCopied);
    // An entry this operation put in place without a copy (a folder moved whole).
    void Placed(const platform::FileIdentity& placed) { m_placed.Insert(placed); }

    bool MayReplace(const platform::FileIdentity& existing) override;
    void OnPlaced(const platform::FileIdentity& source,
                  const platform::FileIdentity& placed) override;
    bool GoOn(std::uint64_t nDone, std::uint64_t nTotal) override;

private:
    const QvResultRun& m_run;
    const QvResultProgress& m_progress;
    QvFolderSet m_placed;
    QvFolderSet* m_pCopied = nullptr;
    int m_nRow = 0;
    std::int64_t m_nShownAt = 0;
};

// The QvRowReason (or errno value) of a result of the file services.
int ToRowReason(int nResult);

}  // namespace qv::result
