// The update chain on a terminal: questions read from standard input, messages printed.
#pragma once

#include <mutex>

#include "update/IQvUpdateChainDelegate.h"

namespace qv::tools {

// How the chain ended, as far as the terminal saw it. Trouble: the server could not be
// reached or its reply not be used; Failed: the installer was refused or did not end well.
enum class QvUpdateOutcome { None, UpToDate, NewerExists, Declined, Trouble, Failed, Installed };

class QvTerminalUpdateDelegate final : public IQvUpdateChainDelegate {
public:
    // Check: the question is answered No without asking. Install: asked on the terminal.
    // InstallYes: answered Yes without reading.
    enum class Mode { Check, Install, InstallYes };

    QvTerminalUpdateDelegate(Mode eMode, int inFd, int outFd, int errFd)
        : m_eMode(eMode), m_inFd(inFd), m_outFd(outFd), m_errFd(errFd) {}

    bool onAskYesNo(const QvString& strText, const QvString& strCaption) override;
    void onShowMessage(const QvString& strText, const QvString& strCaption,
                       QvUpdateMessage eKind) override;
    void onDownloadStarted() override;
    void onDownloadProgress(int) override {}
    void onCloseApplication() override;
    void onLog(const QvString&) override {}

    QvUpdateOutcome GetOutcome();
    // False when a message could not be written.
    bool OutputWritten();

private:
    void Write(int fd, const std::string& strText);
    void Record(QvUpdateOutcome eOutcome);
    // One line of standard input without its line end; false at its end.
    bool ReadLine(std::string& strLine) const;

    const Mode m_eMode;
    const int m_inFd;
    const int m_outFd;
    const int m_errFd;
    std::mutex m_mutex;
    QvUpdateOutcome m_eOutcome = QvUpdateOutcome::None;
    bool m_bOutputFailed = false;
};

}  // namespace qv::tools
