// What a search walk hands its caller: the result lists, the running counts after each hit and
// the folders that could not be listed, all on the walk's calling thread.
#pragma once

#include <string_view>
#include <utility>

#include "foundation/QvStringArray.h"
#include "search/IQvFileMngEventDelegate.h"
#include "search/IQvFindPathBytes.h"

namespace qv {

class QvFindReport {
public:
    QvFindReport(QvStringArray& arrFileResult, QvStringArray& arrDirResult,
                 IQvFileMngEventDelegate* pSink)
        : m_arrFileResult(arrFileResult), m_arrDirResult(arrDirResult), m_pSink(pSink) {}
    QvFindReport(const QvFindReport&) = delete;
    QvFindReport& operator=(const QvFindReport&) = delete;

    void SetPathBytes(IQvFindPathBytes* pBytes) { m_pBytes = pBytes; }
    // Whether the walk should keep the bytes of its paths for Hits.
    bool WantsBytes() const { return m_pBytes != nullptr; }
    // Whether a hit's result carries its path: a file's bytes, when taken, are its path, and
    // the caller that takes them has no use for a second copy in UTF-16.
    bool WantsPathOf(bool bFolder) const { return bFolder || m_pBytes == nullptr; }

    // The reports of one entry: nHits with the path, which is listed with each when bListed,
    // then nPatternHits, each listing it; folder and name are its bytes, when WantsBytes.
    void Hits(bool bFolder, unsigned nHits, bool bListed, unsigned nPatternHits, QvString&& strPath,
              std::string_view folder = {}, std::string_view name = {}) {
        QvStringArray& list = bFolder ? m_arrDirResult : m_arrFileResult;
        unsigned nToList = (bListed ? nHits : 0) + nPatternHits;
        for (unsigned i = 0; i < nHits + nPatternHits; ++i) {
            if (bListed || i >= nHits) {
                if (!bFolder && m_pBytes != nullptr)
                    m_pBytes->onFindFileBytes(folder, name);
                --nToList > 0 ? list.Add(strPath) : list.Add(std::move(strPath));
            }
            Notify();
        }
    }
    void Error(std::u16string_view path, int nError) {
        if (m_pSink != nullptr)
            m_pSink->onFindError(QvString(path), nError);
    }
    bool WantsErrors() const { return m_pSink != nullptr; }

private:
    void Notify() {
        if (m_pSink != nullptr)
            m_pSink->onFindCount(m_arrFileResult.GetCount(), m_arrDirResult.GetCount());
    }

    QvStringArray& m_arrFileResult;
    QvStringArray& m_arrDirResult;
    IQvFileMngEventDelegate* m_pSink;
    IQvFindPathBytes* m_pBytes = nullptr;
};

}  // namespace qv
