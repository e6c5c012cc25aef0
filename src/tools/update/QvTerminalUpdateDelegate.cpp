/*
 * Answers the update chain's questions and prints its messages on plain file descriptors, noting
 * on the way how the chain ended. The chain calls in from worker threads while the command reads
 * the result from its own thread, so the outcome and the output-failure flag are shared under one
 * mutex. The outcome is replaced by each later event, whereas a failed write is remembered for
 * good.
 */
#include "tools/update/QvTerminalUpdateDelegate.h"

#include <unistd.h>

#include <cerrno>

#include "tools/common/QvToolFiles.h"
#include "update/QvUpdateChain.h"

namespace qv::tools {
namespace {

bool IsYes(std::string_view answer) {
    answer = TrimBlanks(answer);
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

}  // namespace

// The write happens before the lock is taken, so a slow terminal does not block a thread that only
// wants the outcome. Once set, the failure flag stays set even if later writes succeed.
void QvTerminalUpdateDelegate::Write(int fd, const std::string& strText) {
    const bool bWritten = WriteText(fd, strText);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOutputFailed = m_bOutputFailed || !bWritten;
}

void QvTerminalUpdateDelegate::Record(QvUpdateOutcome eOutcome) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eOutcome = eOutcome;
}

QvUpdateOutcome QvTerminalUpdateDelegate::GetOutcome() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_eOutcome;
}

bool QvTerminalUpdateDelegate::OutputWritten() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_bOutputFailed;
}

// Reads byte by byte so that nothing after the line end is taken from the descriptor: of
// "y\nmore", "more" stays unread. A last line without a line end still counts, so "y" followed by
// end of input is returned as a line; false comes only when the end or a read error is met before
// any character.
bool QvTerminalUpdateDelegate::ReadLine(std::string& strLine) const {
    strLine.clear();
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(m_inFd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !strLine.empty();
        if (c == '\n')
            return true;
        strLine.push_back(c);
    }
}

// In Check mode the question itself is the result, since being asked means a newer version exists.
// A Yes records nothing, because the outcome is then decided by the calls that follow.
bool QvTerminalUpdateDelegate::onAskYesNo(const QvString& strText, const QvString&) {
    switch (m_eMode) {
        case Mode::Check:
            Write(m_outFd, "An updated version exists.\n");
            Record(QvUpdateOutcome::NewerExists);
            return false;
        case Mode::InstallYes:
            Write(m_outFd, strText.ToUtf8String() + " yes\n");
            return true;
        case Mode::Install:
            break;
    }
    Write(m_outFd, strText.ToUtf8String() + " [y/N] ");
    std::string strAnswer;
    const bool bRead = ReadLine(strAnswer);
    // No typed line end has moved the cursor when input is exhausted, so the prompt's line is
    // ended here. Exhausted input counts as No.
    if (!bRead)
        Write(m_outFd, "\n");
    if (bRead && IsYes(strAnswer))
        return true;
    Record(QvUpdateOutcome::Declined);
    return false;
}

void QvTerminalUpdateDelegate::onShowMessage(const QvString& strText, const QvString&,
                                             QvUpdateMessage eKind) {
    const bool bInformation = eKind == QvUpdateMessage::InformationOk;
    // The text may carry the server's "msg" and "msgcode".
    Write(bInformation ? m_outFd : m_errFd, PrintableText(strText.ToUtf8String()) + "\n");
    // This text is tested before the kind, since it means a newer version exists whichever box it
    // comes in. The comparison uses the chain's original text, not the printable form written
    // above.
    if (strText == QvString(QvUpdateChain::kUpdatedByPackageManager)) {
        Record(QvUpdateOutcome::NewerExists);
    } else if (bInformation) {
        Record(QvUpdateOutcome::UpToDate);
    } else {
        Record(strText == QvString(QvUpdateChain::kExecutionFailed) ? QvUpdateOutcome::Failed
                                                                    : QvUpdateOutcome::Trouble);
    }
}

void QvTerminalUpdateDelegate::onDownloadStarted() {
    Write(m_outFd, "Downloading the installer.\n");
}

void QvTerminalUpdateDelegate::onCloseApplication() {
    Write(m_outFd, "The installer has finished.\n");
    Record(QvUpdateOutcome::Installed);
}

}  // namespace qv::tools
