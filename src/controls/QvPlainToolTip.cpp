/*
 * Escapes text into HTML, so a tooltip draws its characters literally.
 */
#include "controls/QvPlainToolTip.h"

#include <QTextDocument>

namespace qv::ui {

QString PlainToolTip(const QString& strText) {
    return strText.isEmpty() ? QString() : Qt::convertFromPlainText(strText, Qt::WhiteSpacePre);
}

}  // namespace qv::ui
