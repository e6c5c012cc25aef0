// Where the program lives, and paths below that folder ("config", "user", "res/img", ...).
#pragma once

#include "foundation/QvString.h"

class CQvDirMng {
public:
    // The process-wide instance; it reads the program's location once, at creation.
    static CQvDirMng* GetInstance();

    // modulePath is the program file; moduleFolder replaces its folder when not empty.
    CQvDirMng(const QvString& modulePath, const QvString& moduleFolder);
    CQvDirMng(const CQvDirMng&) = delete;
    CQvDirMng& operator=(const CQvDirMng&) = delete;
    virtual ~CQvDirMng() = default;

    QvString GetModuleFilePath() const { return m_strModulePath; }
    const QvString& GetModuleFolder() const { return m_strModuleFolder; }
    // The module folder joined with name.
    QvString GetModulePath(const QvString& name) const;
    // GetModulePath(folder) joined with name; with bCreate the folder chain is made first.
    QvString GetModuleSubPath(const QvString& folder, const QvString& name, bool bCreate) const;
    // Creates every missing folder of the path; true when the whole chain exists afterwards.
    bool MakeDirs(const QvString& path) const;

private:
    QvString m_strModuleFolder;
    QvString m_strModulePath;
};
