// Small services on the desktop and the kernel: registered programs, starting a process, the
// folder chooser, GUID identifiers, the program's version and the event pump.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/IQvUiHost.h"
#include "foundation/QvString.h"
#include "platform/Guid.h"

// Results of GetAssocProgram, in the form of the Windows HRESULT codes.
inline constexpr std::int32_t kQvResultOk = 0;
inline constexpr std::int32_t kQvResultFileNotFound = static_cast<std::int32_t>(0x80070002u);
inline constexpr std::int32_t kQvResultNoAssociation = static_cast<std::int32_t>(0x80070483u);
inline constexpr std::int32_t kQvResultBufferTooSmall = static_cast<std::int32_t>(0x80004003u);

class CQvWinUtilFunc {
public:
    static CQvWinUtilFunc* GetInstance();

    CQvWinUtilFunc() = default;
    CQvWinUtilFunc(const CQvWinUtilFunc&) = delete;
    CQvWinUtilFunc& operator=(const CQvWinUtilFunc&) = delete;
    virtual ~CQvWinUtilFunc() = default;

    // Writes the path of the program registered for szExtension (".html") into pBuffer.
    // On success *pnCapacity becomes the length with the terminator; a buffer that is too
    // small gives kQvResultBufferTooSmall with the needed capacity, no registration
    // kQvResultNoAssociation, and missing arguments kQvResultFileNotFound.
    std::int32_t GetAssocProgram(const char16_t* szExtension, char16_t* pBuffer,
                                 std::uint32_t* pnCapacity);

    // Starts the program of the command line, split into arguments by the Windows quoting
    // rules and never handed to a shell; does not wait. True when the process was started.
    bool RunProgram(const QvString* pCommandLine);
    bool RunProgram(const QvString& strCommandLine) { return RunProgram(&strCommandLine); }

    // How a start of a registered program ended.
    enum class QvRegisteredRun { Started, NoProgram, Failed };
    // Starts the default application of contentType ("text/plain", "inode/directory") for
    // strTarget, a local path or (bUri) an address, as its desktop entry says: the whole Exec
    // line, never the target itself as the program. Logged as RunProgram logs its start.
    QvRegisteredRun RunRegisteredProgram(const std::string& contentType, const QvString& strTarget,
                                         bool bUri);

    // The command line that RunProgram splits back into exactly the program and the one
    // argument; empty when the program's path holds a double quote.
    static QvString MakeCommandLine(const QvString& strProgram, const QvString& strArgument);

    // The window layer, not owned; null when there is none (the command line, most tests).
    void SetUiHost(IQvUiHost* pHost) { m_pUiHost.store(pHost); }
    IQvUiHost* GetUiHost() const { return m_pUiHost.load(); }

    // Shows the window layer's folder chooser, opening on pInitial when given. True with the
    // chosen folder in strPath; cancelled, or no window layer, false with strPath empty.
    bool BrowseForFolder(QvString& strPath, QvOwnerWindow* pOwner, const QvString* pInitial);

    // 13 bytes of a new GUID, each as upper-case hexadecimal without leading zeros.
    QvString GetGuidString();
    static QvString FormatGuidBytes(const qv::platform::GuidBytes& bytes);

    // The product version compiled into the program: four dot-separated numbers.
    QvString GetAppVersion() const;

    // Dispatches the UI's pending events, then sleeps 1 millisecond.
    void PumpMessages();
    // For long loops: at most once per display frame, then once at the end.
    void PumpFrame();
    void PumpFinal();

private:
    std::atomic<IQvUiHost*> m_pUiHost{nullptr};
    QvString m_strInitialFolder;
    std::uint64_t m_nGuidFallback = 0;
};
