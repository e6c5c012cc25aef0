#include "controls/CQvMemDC.h"

#include <QPaintDevice>
#include <QRect>

CQvMemDC::~CQvMemDC() {
    Release();
}

bool CQvMemDC::Create(const QPaintDevice& target, const QRect& rect) {
    Release();
    const int nWidth = rect.x() + rect.width();
    const int nHeight = rect.y() + rect.height();
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    const qreal ratio = target.devicePixelRatioF();
    auto pBitmap = std::make_unique<QPixmap>(qRound(nWidth * ratio), qRound(nHeight * ratio));
    if (pBitmap->isNull())
        return false;
    pBitmap->setDevicePixelRatio(ratio);
    auto pDC = std::make_unique<QPainter>();
    if (!pDC->begin(pBitmap.get()))
        return false;
    m_pBitmap = std::move(pBitmap);
    m_pDC = std::move(pDC);
    return true;
}

const QPixmap* CQvMemDC::Finish() {
    if (m_pDC && m_pDC->isActive())
        m_pDC->end();
    return m_pBitmap.get();
}

void CQvMemDC::Release() {
    // The painter lets go of the surface before the surface goes.
    m_pDC.reset();
    m_pBitmap.reset();
}
