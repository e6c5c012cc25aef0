// The multipart/form-data body of a form POST and its two request headers.
#pragma once

#include <vector>

#include "foundation/QvMap.h"
#include "foundation/QvString.h"

// Field name to (value kind to value); kinds 0 and 1 are sent as text fields.
using QvHttpFormData = QvMap<QvString, QvMap<int, QvString>>;

class QvHttpFormBody {
public:
    // Fields in ascending name order, each name's entries in ascending kind order, then the
    // closing line; every part is UTF-8 up to its first zero byte. A quote or line end in a
    // field name is sent percent-encoded (%22, %0D, %0A).
    static std::vector<unsigned char> Build(const QvString& strBoundary,
                                            const QvHttpFormData& mapFormData);
    static QvString ContentTypeHeader(const QvString& strBoundary);
    static QvString LengthHeader(int nBodyLen);
};
