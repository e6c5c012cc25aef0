// A tooltip that shows a text as it is, however much it looks like markup.
#pragma once

#include <QString>

namespace qv::ui {

// Qt shows a tooltip that looks like markup as rich text, so a path or a filter such as
// "<img src=...>" would be drawn, not shown: this is the escaped form that shows the text
// itself, blanks and line breaks kept. Empty for an empty text, which shows no tooltip.
QString PlainToolTip(const QString& strText);

}  // namespace qv::ui
