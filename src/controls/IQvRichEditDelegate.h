// Mouse notifications of a markup label, each carrying the number the owner gave the label.
#pragma once

class IQvRichEditDelegate {
public:
    virtual ~IQvRichEditDelegate() = default;
    virtual void OnLabelButtonDown(int nId) = 0;
    virtual void OnLabelButtonUp(int nId) = 0;
    virtual void OnLabelClick(int nId) = 0;
    virtual void OnLabelDblClick(int nId) = 0;
};
