// What the result window and its operations report to their owner.
#pragma once

class IQvResultSubWndDelegate {
public:
    virtual ~IQvResultSubWndDelegate() = default;

    // szEventName is always "MSG"; szParam2 may be null.
    virtual void onNotifyEvent(const char16_t* szEventName, const char16_t* szParam1,
                               const char16_t* szParam2) = 0;

    // An operation begins (false) or has ended (true). The owner disables or enables its own
    // controls, not its window: disabling that would disable the result window it owns too.
    virtual void onEnableMainWindow(bool bEnable) { static_cast<void>(bEnable); }

    // Right before an operation's completion event, the text for the line that shows the
    // counts: the final " Succces:%d, Failed:%d" (also when no row sent an event), or the
    // file an export wrote.
    virtual void onNotifyResult(const char16_t* szText) { static_cast<void>(szText); }

    // While one large file of a row copies, at most once per display frame, how far it is:
    // "Copy [%d/%d] 1.2 GiB of 4.0 GiB" (or Move).
    virtual void onNotifyRowProgress(const char16_t* szText) { static_cast<void>(szText); }
};
