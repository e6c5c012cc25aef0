// The result lists as the JSON text the main dialog hands the result window, and the rows the
// window shows from it.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QvString.h"
#include "foundation/QvStringArray.h"

// One row of the result list: the full path as received (or where an operation put the
// entry), split at its last separator, and what the last operation made of it. Sixteen bytes,
// so that a million rows cost no more than their paths and a pointer each.
struct QvResultRow {
    QvString strFullPath;
    int nSep = 0;              // index of the last separator, 1 or later
    std::int16_t nReason = 0;  // why the row failed: an errno value or a QvRowReason
    bool bFolder = false;
    std::uint8_t nState = 0;  // a QvRowOutcome, and kDeletedBit

    static constexpr std::uint8_t kDeletedBit = 0x80;

    std::u16string_view Name() const { return strFullPath.View().substr(nSep + 1); }
    std::u16string_view Folder() const { return strFullPath.View().substr(0, nSep); }
    const char16_t* Kind() const { return bFolder ? u"Folder" : u"File"; }
    // A row deleted by an earlier operation stays listed, marked.
    bool IsDeleted() const { return (nState & kDeletedBit) != 0; }
};
static_assert(sizeof(QvResultRow) <= sizeof(QvString) + 8, "a row's state costs no room");

class QvResultListDocument {
public:
    // Height in pixels that the creation form always carries.
    static constexpr int kCreationHeight = 400;

    QvResultListDocument() = default;
    QvResultListDocument(const QvResultListDocument&) = delete;
    QvResultListDocument& operator=(const QvResultListDocument&) = delete;
    virtual ~QvResultListDocument() = default;

    // {"dirresultlist":[...],"fileresultlist":[...]} on one line with a line feed; every path
    // as found, in UTF-8, an empty list as [].
    static std::string WriteUpdateForm(const QvStringArray& arrFileResult,
                                       const QvStringArray& arrDirResult);
    // The update form with "height" 400 and "width" nWidth.
    static std::string WriteCreationForm(int nWidth, const QvStringArray& arrFileResult,
                                         const QvStringArray& arrDirResult);

    // Parses the creation form into the stored document. A text that does not parse, or is
    // not an object, logs "CreateSubWnd Json Read Failed" and gives false.
    bool ReadCreationForm(std::string_view text);
    // Replaces the two lists of the stored document with those of the update form (a list
    // missing there becomes null, an empty list). A text that does not parse, or is not an
    // object, logs "Update Json Read Failed", changes nothing and gives false.
    bool ReadUpdateForm(std::string_view text);

    const Json::Value& GetDocument() const { return m_jsonDoc; }
    // "width" or "height" of the stored document; 0 when it holds no such integer.
    int GetWidth() const { return GetInt("width"); }
    int GetHeight() const { return GetInt("height"); }

    // The rows of the stored document: files, then folders, each in the order found. An
    // element without a separator at index 1 or later, or one that is not a string, gets no
    // row.
    std::vector<QvResultRow> BuildRows() const;

private:
    int GetInt(const char* szKey) const;

    Json::Value m_jsonDoc;
};
