/*
 * Holds a pixmap and the painter that draws into it. Create starts the painter, and Finish ends it
 * and hands out the pixmap. Release drops both.
 */
#include "controls/CQvMemDC.h"

#include <QPaintDevice>
#include <QRect>
#include <utility>

CQvMemDC::~CQvMemDC() {
    Release();
}

bool CQvMemDC::Create(const QPaintDevice& target, const QRect& rect) {
    Release();
    // Sized to the far edges so that rect's own coordinates stay valid: a 100x20 rect at (10, 4)
    // needs 110x24, or 165x36 device pixels at ratio 1.5.
    const int nWidth = rect.x() + rect.width();
    const int nHeight = rect.y() + rect.height();
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    const qreal ratio = target.devicePixelRatioF();
    QPixmap bitmap(qRound(nWidth * ratio), qRound(nHeight * ratio));
    if (bitmap.isNull())
        return false;
    bitmap.setDevicePixelRatio(ratio);
    m_bitmap = std::move(bitmap);
    if (!m_dc.begin(&m_bitmap)) {
        m_bitmap = QPixmap();
        return false;
    }
    return true;
}

const QPixmap* CQvMemDC::Finish() {
    if (m_dc.isActive())
        m_dc.end();
    return m_bitmap.isNull() ? nullptr : &m_bitmap;
}

void CQvMemDC::Release() {
    // The painter lets go of the surface before the surface goes.
    if (m_dc.isActive())
        m_dc.end();
    m_bitmap = QPixmap();
}
