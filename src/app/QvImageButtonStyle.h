// The looks of the main dialog's image buttons: semi-flat with a thin border, or no border.
#pragma once

#include <QPixmap>

class QPushButton;

enum class QvButtonLook { SemiFlat, NoBorders };

namespace qv::app {

// Gives the button the image at its own size (shrunk to fit) and the look.
void ApplyButtonImage(QPushButton* pButton, const QPixmap& image, QvButtonLook eLook);

}  // namespace qv::app
