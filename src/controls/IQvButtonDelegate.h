// Press, release and click of a flat button, each carrying the button's control id.
#pragma once

class IQvButtonDelegate {
public:
    virtual ~IQvButtonDelegate() = default;
    virtual void OnButtonDown(int nId) = 0;
    virtual void OnButtonUp(int nId) = 0;
    virtual void OnButtonClick(int nId) = 0;
};
