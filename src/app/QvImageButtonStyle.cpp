#include "app/QvImageButtonStyle.h"

#include <QPushButton>

namespace qv::app {
namespace {

constexpr int kImageMargin = 4;

const char* const kSemiFlat =
    "QPushButton { border: 1px solid #a0a0a0; border-radius: 2px; background: #f0f0f0;"
    " padding: 0px 2px; }"
    "QPushButton:hover { background: #e5f1fb; border-color: #3c7fb1; }"
    "QPushButton:pressed { background: #cce4f7; }"
    "QPushButton:disabled { color: #a0a0a0; border-color: #c8c8c8; }";

const char* const kNoBorders =
    "QPushButton { border: none; background: transparent; padding: 0px; }"
    "QPushButton:pressed { padding-top: 1px; padding-left: 1px; }";

}  // namespace

void ApplyButtonImage(QPushButton* pButton, const QPixmap& image, QvButtonLook eLook) {
    const QSize room = pButton->size() - QSize(kImageMargin, kImageMargin);
    pButton->setIcon(QIcon(image));
    pButton->setIconSize(image.size().boundedTo(room.expandedTo(QSize(1, 1))));
    pButton->setStyleSheet(
        QString::fromLatin1(eLook == QvButtonLook::SemiFlat ? kSemiFlat : kNoBorders));
}

}  // namespace qv::app
