/*
 * Turns the reason number of a failed row into words: the sign chooses between the system's errno
 * text and the table of own reasons, where a QvRowReason needs an entry to be named.
 */
#include "result/QvRowOutcome.h"

#include <string.h>

namespace qv::result {
namespace {

struct OwnReason {
    QvRowReason eReason;
    const char16_t* szText;
};

constexpr OwnReason kOwnReasons[] = {
    {kReasonDeletedEarlier, u"deleted earlier"},
    {kReasonMadeHere, u"this operation has already put an entry of that name there"},
    {kReasonReadOnly, u"the target is read-only"},
    {kReasonStopped, u"stopped part way"},
    {kReasonSameEntry, u"the source and the target are one entry"},
    {kReasonNoDestination, u"no destination"},
    {kReasonRelativeDestination, u"the destination is not a full path"},
    {kReasonIntoItself, u"the target lies inside the source"},
    {kReasonChanged, u"the entry changed while it was moved"},
    {kReasonEmptyName, u"the rules leave the name empty"},
    {kReasonNameWithSeparator, u"the new name holds a \"/\""},
    {kReasonNameWithNul, u"the new name holds a NUL character"},
    {kReasonDotName, u"the new name is \".\" or \"..\""},
    {kReasonNotWhole, u"the source could not be removed whole"},
};

}  // namespace

QvString ReasonText(int nReason) {
    if (nReason > 0) {
        char buffer[256];
        // This form of strerror_r returns the address of the text, which may lie outside buffer,
        // so the returned pointer is read and not buffer itself.
        const char* szText = ::strerror_r(nReason, buffer, sizeof buffer);
        return QvString(szText, -1);
    }
    for (const OwnReason& own : kOwnReasons) {
        if (own.eReason == nReason)
            return QvString(own.szText);
    }
    // Zero ends here too, as it is neither an errno value nor in the table.
    return QvString(u"unknown error");
}

}  // namespace qv::result
