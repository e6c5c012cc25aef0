// Receives the result document of a pop-up sub-window when it closes.
#pragma once

class IQvPopupWndDelegate {
public:
    virtual ~IQvPopupWndDelegate() = default;
    // szJson: the result as UTF-8 JSON text with a trailing line feed, NUL-terminated.
    virtual void onPopupResult(const char* szJson) = 0;
};
