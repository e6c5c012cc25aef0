// A C stream opened by a mode chosen from a small table, with its path, name and size.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/QvString.h"

class CQvFile {
public:
    CQvFile() = default;
    CQvFile(const CQvFile&) = delete;
    CQvFile& operator=(const CQvFile&) = delete;
    virtual ~CQvFile() { Close(); }

    // nMode (low byte): 0 and above 5 "r", 1 "w", 2 "a", 3 "r+", 4 "w+", 5 "a+".
    // nKind (low byte): 0 text, 1 binary, other no letter. Opens once per object; false on
    // failure, with path, name and kind cleared. "r" and "r+" open regular files only: a
    // folder, a FIFO or a device fails at once. The name is the part after the last separator.
    bool Open(int nMode, int nKind, const QvString& strPath);
    // True when nothing was open or the stream closed without error.
    bool Close();

    std::FILE* GetFile() const { return m_pFile; }
    std::int32_t GetSize() const { return m_nSize; }
    int GetKind() const { return m_nKind; }
    QvString GetFilePath() const { return m_strPath; }
    QvString GetFileName() const { return m_strName; }

private:
    std::FILE* m_pFile = nullptr;
    int m_nKind = 0;
    QvString m_strPath;
    std::int32_t m_nSize = 0;
    QvString m_strName;
};
