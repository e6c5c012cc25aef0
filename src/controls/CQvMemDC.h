// An off-screen drawing surface: draw into it, then copy it to the screen in one step.
#pragma once

#include <QPainter>
#include <QPixmap>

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
    QPainter* GetDC() { return m_bitmap.isNull() ? nullptr : &m_dc; }
    // Ends the drawing; the surface stays readable until the next Create or Release. Null
    // when nothing is held.
    const QPixmap* Finish();
    void Release();

private:
    QPixmap m_bitmap;
    QPainter m_dc;
};
