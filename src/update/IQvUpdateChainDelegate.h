// What the update chain asks of the front end that runs it (the main dialog, the terminal).
#pragma once

#include "foundation/QvString.h"

// The kinds of message the chain shows; a Yes/No box of this kind has an answer nobody reads.
enum class QvUpdateMessage { InformationOk, ExclamationOk, ExclamationYesNo };

// Every call comes from a worker thread of the HTTP client. The boxes block that worker
// until the user has answered; the progress and the close only post to the front end. An
// empty caption stands for the application's name.
class IQvUpdateChainDelegate {
public:
    IQvUpdateChainDelegate() = default;
    IQvUpdateChainDelegate(const IQvUpdateChainDelegate&) = delete;
    IQvUpdateChainDelegate& operator=(const IQvUpdateChainDelegate&) = delete;
    virtual ~IQvUpdateChainDelegate() = default;

    // A question with Yes and No; true for Yes.
    virtual bool onAskYesNo(const QvString& strText, const QvString& strCaption) = 0;
    virtual void onShowMessage(const QvString& strText, const QvString& strCaption,
                               QvUpdateMessage eKind) = 0;
    // The download has been submitted: show the progress bar at 0 of 0 to 100.
    virtual void onDownloadStarted() = 0;
    virtual void onDownloadProgress(int nPercent) = 0;
    // The installer has run through the elevation program and ended cleanly; the
    // application is to close.
    virtual void onCloseApplication() = 0;
    // Each diagnostic line, as it went to the log manager.
    virtual void onLog(const QvString& strLine) = 0;
};
