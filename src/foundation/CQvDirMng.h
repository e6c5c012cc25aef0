// Where the program lives, and paths below that folder ("config", "user", "res/img", ...).
#pragma once

#include "foundation/QvString.h"

// The folders one copy of the program uses. "user" and "temp" stand beside the program,
// below QVTRAWLIX_HOME, or, for an installed copy, in the user's XDG folders.
struct QvHomeFolders {
    QvString strModuleFolder;  // config/ and res/; the home a copy is known by
    QvString strUserFolder;
    QvString strTempFolder;
    // The administrator's folder of config copies; empty for a copy that has none.
    QvString strSiteConfigFolder;
};

// What the home resolver looks at; the process-wide instance fills it from the system.
struct QvHomeInputs {
    QvString strModulePath;        // the program file
    QvString strHomeOverride;      // QVTRAWLIX_HOME, or empty
    bool bInstalledCopy = false;   // the install's marker stands beside the program
    QvString strConfigHome;        // $XDG_CONFIG_HOME or ~/.config, empty when unknown
    QvString strCacheHome;         // $XDG_CACHE_HOME or ~/.cache, empty when unknown
    QvString strSiteConfigFolder;  // the system's folder of config copies (/etc/qvtrawlix)
};

class CQvDirMng {
public:
    // The file the install writes beside the programs; its presence makes an installed copy.
    static constexpr const char16_t* kInstalledMarker = u"installed-copy";
    // The folder name below the XDG folders.
    static constexpr const char16_t* kXdgFolderName = u"qvtrawlix";

    // The process-wide instance; it reads the program's location once, at creation.
    static CQvDirMng* GetInstance();

    // The one home resolver of the window and every tool. QVTRAWLIX_HOME holds everything;
    // otherwise an installed copy keeps "user" and "temp" in the XDG folders (beside the
    // program when those are unknown) and any other copy keeps them beside the program.
    // Only an installed copy without QVTRAWLIX_HOME gets the site folder of config copies.
    static QvHomeFolders ResolveHome(const QvHomeInputs& inputs);
    // The inputs of the running program, read from the system.
    static QvHomeInputs ReadHomeInputs();

    // modulePath is the program file; moduleFolder replaces its folder when not empty.
    CQvDirMng(const QvString& modulePath, const QvString& moduleFolder);
    CQvDirMng(const QvString& modulePath, const QvHomeFolders& folders);
    CQvDirMng(const CQvDirMng&) = delete;
    CQvDirMng& operator=(const CQvDirMng&) = delete;
    virtual ~CQvDirMng() = default;

    QvString GetModuleFilePath() const { return m_strModulePath; }
    const QvString& GetModuleFolder() const { return m_folders.strModuleFolder; }
    const QvHomeFolders& GetHomeFolders() const { return m_folders; }
    // The module folder joined with name; "user" and "temp" (and names below them) go to
    // the folders the resolver chose.
    QvString GetModulePath(const QvString& name) const;
    // GetModulePath(folder) joined with name; with bCreate the folder chain is made first.
    QvString GetModuleSubPath(const QvString& folder, const QvString& name, bool bCreate) const;
    // The one place that says where the config copy of strFileName ("env.json") is read: the
    // site folder's file when this copy has a site folder and the file is there (a link is
    // followed), else config/strFileName below the module folder.
    QvString GetConfigCopyPath(const QvString& strFileName) const;
    // Creates every missing folder of the path; true when the whole chain exists afterwards.
    bool MakeDirs(const QvString& path) const;

private:
    QvHomeFolders m_folders;
    QvString m_strModulePath;
};
