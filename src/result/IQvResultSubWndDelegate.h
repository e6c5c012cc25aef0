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
};
