/*
 * Builds the body of a form POST in one growing byte buffer and formats the two header lines that
 * go with it. Each part is formatted as text first and then appended as UTF-8, so lengths count
 * bytes, not characters. Values go in unchanged, so the caller needs a boundary that occurs in
 * none of them, and the same boundary for Build and ContentTypeHeader.
 */
#include "http/QvHttpFormBody.h"

#include <cstring>

#include "foundation/QvFlexBuffer.h"

namespace {

// The length comes from strlen, so a zero inside a value drops the rest of that part only; the
// next part brings its own leading CR LF and still starts cleanly.
void AppendText(QvFlexBuffer<unsigned char>& buffer, const QvString& strText) {
    const std::string utf8 = strText.ToUtf8String();
    const int n = static_cast<int>(std::strlen(utf8.c_str()));
    if (buffer.GetFreeSpace() <= n)
        buffer.Grow(buffer.GetCapacity() + n);
    buffer.Append(reinterpret_cast<const unsigned char*>(utf8.data()), n);
}

// A field name as it may stand inside name="...": the quote and line ends percent-encoded, as
// browsers send them, so a name cannot end the header or start a part of its own.
QvString QuotableFieldName(const QvString& strName) {
    QvString strOut(u"");
    for (const char16_t unit : strName.View()) {
        switch (unit) {
            case u'"':
                strOut.Append(u"%22");
                break;
            case u'\r':
                strOut.Append(u"%0D");
                break;
            case u'\n':
                strOut.Append(u"%0A");
                break;
            default:
                strOut.AppendChar(unit);
        }
    }
    return strOut;
}

}  // namespace

std::vector<unsigned char> QvHttpFormBody::Build(const QvString& strBoundary,
                                                 const QvHttpFormData& mapFormData) {
    QvFlexBuffer<unsigned char> buffer;
    bool bFirstPart = true;
    for (const auto& [strName, mapValues] : mapFormData) {
        for (const auto& [nKind, strValue] : mapValues) {
            if (nKind != 0 && nKind != 1)
                continue;
            QvString strPart;
            strPart.Format(bFirstPart
                               ? u"--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s"
                               : u"\r\n--%s\r\nContent-Disposition: form-data; "
                                 u"name=\"%s\"\r\n\r\n%s",
                           strBoundary, QuotableFieldName(strName), strValue);
            // Cleared only once a part is written: if the first entry has kind 5 and is skipped,
            // the next one still starts without CR LF.
            bFirstPart = false;
            AppendText(buffer, strPart);
        }
    }
    // The leading CR LF belongs to the delimiter, not to the last value. Without fields, boundary
    // "B" gives just CR LF, "--B--", CR LF: 9 bytes.
    QvString strClose;
    strClose.Format(u"\r\n--%s--\r\n", strBoundary);
    AppendText(buffer, strClose);
    const unsigned char* pData = buffer.GetData();
    return std::vector<unsigned char>(pData, pData + buffer.GetLength());
}

QvString QvHttpFormBody::ContentTypeHeader(const QvString& strBoundary) {
    QvString strHeader;
    strHeader.Format(u"Content-Type: multipart/form-data; boundary=%s", strBoundary);
    return strHeader;
}

QvString QvHttpFormBody::LengthHeader(int nBodyLen) {
    QvString strHeader;
    strHeader.Format(u"Content-Length: %d", nBodyLen);
    return strHeader;
}
