// An off-screen drawing surface: draw into it, then copy it to the screen in one step.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <memory>

class QPaintDevice;
class QRect;

class CQvMemDC {
public:
    CQvMemDC() = default;
    CQvMemDC(const CQvMemDC&) = delete;
    CQvMemDC& operator=(const CQvMemDC&) = delete;
    virtual ~CQvMemDC();

    // Drops what it held, then makes a surface of rect's right and bottom edges as its size,
    // at the target's pixel ratio. False, holding nothing, for an empty size.
    bool Create(const QPaintDevice& target, const QRect& rect);
    // The painter on the surface; null when nothing is held.
    QPainter* GetDC() const { return m_pDC.get(); }
    // Ends the drawing; the surface stays readable until the next Create or Release. Null
    // when nothing is held.
    const QPixmap* Finish();
    void Release();

private:
    std::unique_ptr<QPixmap> m_pBitmap;
    std::unique_ptr<QPainter> m_pDC;
};
