// Holds a close that arrives while the window is busy (a walk, an operation, a modal box) until
// the last busy reason ends.
#pragma once

class QvHeldClose final {
public:
    void BeginBusy() { ++m_nBusy; }
    // True when this ended the last busy reason and a close was held: it should run now.
    bool EndBusy() {
        if (m_nBusy > 0)
            --m_nBusy;
        if (m_nBusy > 0 || !m_bHeld)
            return false;
        m_bHeld = false;
        return true;
    }
    // True when the close may run now; otherwise it is held.
    bool RequestClose() {
        if (m_nBusy == 0)
            return true;
        m_bHeld = true;
        return false;
    }

    bool IsBusy() const { return m_nBusy > 0; }
    bool IsCloseHeld() const { return m_bHeld; }

private:
    int m_nBusy = 0;
    bool m_bHeld = false;
};
