/*
 * Builds a file name from zero-padded time fields, largest unit first, so that names sort by time;
 * attempt 2 with ".txt" ends in "_Result-2.txt", attempts below 2 get no number.
 */
#include "result/QvDatedFileName.h"

namespace qv::result {

QvString MakeDatedFileName(const platform::LocalTime& time, int nAttempt,
                           const char16_t* szExtension) {
    QvString strName;
    strName.Format(u"%04u-%02u-%02u_%02u-%02u-%02u_Result", time.year, time.month, time.day,
                   time.hour, time.minute, time.second);
    if (nAttempt >= 2) {
        QvString strSuffix;
        strSuffix.Format(u"-%d", nAttempt);
        strName.Append(strSuffix);
    }
    strName.Append(szExtension);
    return strName;
}

}  // namespace qv::result
