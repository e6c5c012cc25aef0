/*
 * Keeps two JSON documents of the same file name, a configuration copy and a user copy, and reads
 * and changes values in them by path. Load fills both; lookups can try the user document first and
 * fall back to the configuration; Save writes only the user document. Paths are parsed into
 * segments of a name and an optional array index, which the walking helpers follow from the root.
 * A flag set by Load tells Save whether the user copy on disk failed to parse and needs a backup.
 */
#include "jsonstore/CQvJSONFileMng.h"

#include <cstring>
#include <vector>

#include "foundation/CQvDirMng.h"
#include "foundation/CQvFile.h"
#include "foundation/CQvLogMng.h"
#include "foundation/QvPath.h"
#include "jsonstore/QvJsonPath.h"
#include "jsonstore/QvJsonText.h"
#include "platform/FileReplace.h"

namespace {

// Reads the whole copy as text; false when it cannot be opened or nothing was read.
bool ReadCopy(const QvString& strPath, std::string& text) {
    CQvFile file;
    if (!file.Open(0, 0, strPath))
        return false;
    const std::int32_t size = file.GetSize();
    // An empty file counts as no copy, so Load skips it instead of reporting a parse failure.
    if (size <= 0)
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    const std::size_t read =
        std::fread(buffer.data(), 1, static_cast<std::size_t>(size), file.GetFile());
    if (read == 0)
        return false;
    // The text ends at the first zero byte, as the zero-filled buffer would end it.
    text.assign(buffer.data(), strnlen(buffer.data(), read));
    return true;
}

// Follows the path with the mutable operator[], which inserts a null for a name or index that is
// not there: looking for "a" in an empty root returns null but leaves {"a":null} behind. Null is
// let through as a container because operator[] turns it into an object or array. A scalar on the
// way ends the search, since indexing it would be an error in the JSON library.
Json::Value* Walk(Json::Value& root, const std::vector<QvJsonPathSegment>& segments) {
    Json::Value* pValue = &root;
    for (const QvJsonPathSegment& segment : segments) {
        if (!pValue->isNull() && !pValue->isObject())
            return nullptr;
        pValue = &(*pValue)[segment.strName];
        if (segment.nIndex >= 0) {
            if (!pValue->isNull() && !pValue->isArray())
                return nullptr;
            pValue = &(*pValue)[static_cast<Json::ArrayIndex>(segment.nIndex)];
        }
        if (pValue->isNull())
            return nullptr;
    }
    return pValue;
}

// The counterpart of Walk for const access: find and the explicit bound check report a missing
// name or index without inserting anything. A stored null counts as missing in both.
const Json::Value* Peek(const Json::Value& root, const std::vector<QvJsonPathSegment>& segments) {
    const Json::Value* pValue = &root;
    for (const QvJsonPathSegment& segment : segments) {
        if (!pValue->isObject())
            return nullptr;
        pValue =
            pValue->find(segment.strName.data(), segment.strName.data() + segment.strName.size());
        if (pValue == nullptr)
            return nullptr;
        if (segment.nIndex >= 0) {
            const auto nIndex = static_cast<Json::ArrayIndex>(segment.nIndex);
            if (!pValue->isArray() || nIndex >= pValue->size())
                return nullptr;
            pValue = &(*pValue)[nIndex];
        }
        if (pValue->isNull())
            return nullptr;
    }
    return pValue;
}

// The text of a string value; otherwise false with the empty text.
bool TakeString(const Json::Value* pValue, QvString& strValue) {
    if (pValue != nullptr && pValue->isString()) {
        const std::string text = pValue->asString();
        strValue = QvString(text.c_str(), static_cast<int>(text.size()));
        return true;
    }
    strValue = QvString(u"");
    return false;
}

// Makes the path exist and returns its last value. Whatever stands in the way is replaced: with
// {"a":5}, walking "a" and then "b" drops the 5 and gives {"a":{"b":null}}. An index past the end
// lengthens the array, so index 2 in a new one leaves two nulls before it. Without segments the
// result is the root itself.
Json::Value& WalkCreating(Json::Value& root, const std::vector<QvJsonPathSegment>& segments) {
    Json::Value* pValue = &root;
    for (const QvJsonPathSegment& segment : segments) {
        if (!pValue->isObject())
            *pValue = Json::Value(Json::objectValue);
        pValue = &(*pValue)[segment.strName];
        if (segment.nIndex >= 0) {
            if (!pValue->isArray())
                *pValue = Json::Value(Json::arrayValue);
            pValue = &(*pValue)[static_cast<Json::ArrayIndex>(segment.nIndex)];
        }
    }
    return *pValue;
}

}  // namespace

// A copy that cannot be read is skipped: its document keeps its earlier content and the result
// stays true. Only text that does not parse gives false, and the other copy is still loaded.
bool CQvJSONFileMng::Load(const QvString& strFileName) {
    bool bResult = true;
    CQvDirMng* pDirs = CQvDirMng::GetInstance();
    struct Copy {
        QvString strPath;
        Json::Value* pDocument;
    };
    const Copy copies[] = {
        {pDirs->GetConfigCopyPath(strFileName), &m_jsonConfig},
        {pDirs->GetModuleSubPath(QvString(u"user"), strFileName, false), &m_jsonUser},
    };
    for (const Copy& copy : copies) {
        const QvString& strPath = copy.strPath;
        std::string text;
        if (!ReadCopy(strPath, text))
            continue;
        // The library's clear() accepts only objects, arrays and null, so a document whose root is
        // a plain number or string is reset by assignment.
        if (copy.pDocument->isObject() || copy.pDocument->isArray())
            copy.pDocument->clear();
        else
            *copy.pDocument = Json::Value();
        const bool bParsed = qv::ParseJson(text, *copy.pDocument);
        if (!bParsed) {
            CQvLogMng::GetInstance()->Trace(u"\"%s\" Json Read Failed", strPath);
            bResult = false;
        }
        // Only the user copy needs this flag, because Save never writes the configuration copy.
        if (copy.pDocument == &m_jsonUser)
            m_bUserUnreadable = !bParsed;
    }
    return bResult;
}

bool CQvJSONFileMng::Save(const QvString& strFileName, bool bStyled) {
    CQvDirMng* pDirs = CQvDirMng::GetInstance();
    const QvString strPath = pDirs->GetModuleSubPath(QvString(u"user"), strFileName, false);
    // The directory has to exist before the file can be written into it; failing to make it ends
    // the save with the old file untouched.
    if (!pDirs->MakeDirs(pDirs->GetModulePath(QvString(u"user"))))
        return false;
    const std::string text =
        bStyled ? qv::WriteStyledJson(m_jsonUser) : qv::WriteCompactJson(m_jsonUser);
    const std::string native = qv::ToNativePath(strPath);
    // Replacing a copy that did not parse would lose whatever the parser could not read.
    const std::string backup = native + ".bak";
    if (!qv::platform::WriteFileReplacing(native.c_str(), text,
                                          m_bUserUnreadable ? backup.c_str() : nullptr)) {
        return false;
    }
    // Reached only after a successful write: the file now holds this document, so later saves need
    // no backup. After a failed write the flag stays, and the next attempt asks for the backup
    // again.
    m_bUserUnreadable = false;
    return true;
}

// The pointer leads into the held document, so a later Load or a change to that part can
// invalidate it. In the combined mode a null in the user document does not hide the
// configuration's value, because Walk treats it as missing. An unknown nDoc gives null.
Json::Value* CQvJSONFileMng::FindValue(const QvString& strPath, int nDoc) {
    const std::vector<QvJsonPathSegment> segments = ParseJsonPath(strPath);
    switch (nDoc) {
        case kDocUserThenConfig:
            if (Json::Value* pValue = Walk(m_jsonUser, segments))
                return pValue;
            return Walk(m_jsonConfig, segments);
        case kDocConfig:
            return Walk(m_jsonConfig, segments);
        case kDocUser:
            return Walk(m_jsonUser, segments);
        default:
            return nullptr;
    }
}

const Json::Value* CQvJSONFileMng::PeekValue(const QvString& strPath, int nDoc) const {
    const std::vector<QvJsonPathSegment> segments = ParseJsonPath(strPath);
    switch (nDoc) {
        case kDocUserThenConfig:
            if (const Json::Value* pValue = Peek(m_jsonUser, segments))
                return pValue;
            return Peek(m_jsonConfig, segments);
        case kDocConfig:
            return Peek(m_jsonConfig, segments);
        case kDocUser:
            return Peek(m_jsonUser, segments);
        default:
            return nullptr;
    }
}

Json::Value& CQvJSONFileMng::GetValueRef(const QvString& strPath, int nDoc) {
    // Anything but kDocConfig, the combined mode included, writes to the user document, which is
    // the one that Save stores and lookups try first.
    return WalkCreating(nDoc == kDocConfig ? m_jsonConfig : m_jsonUser, ParseJsonPath(strPath));
}

bool CQvJSONFileMng::GetIntValue(const QvString& strPath, int nDoc, int& nValue) {
    const Json::Value* pValue = FindValue(strPath, nDoc);
    // Only a number stored as a signed integer counts, not one read as unsigned or real.
    if (pValue != nullptr && pValue->type() == Json::intValue && pValue->isInt()) {
        nValue = pValue->asInt();
        return true;
    }
    // The output is overwritten on failure too, so a default placed there by the caller does not
    // survive; it has to be applied after checking the result. A number outside the range of int,
    // such as -3000000000, also ends here.
    nValue = 0;
    return false;
}

bool CQvJSONFileMng::GetBoolValue(const QvString& strPath, int nDoc, bool& bValue) {
    const Json::Value* pValue = FindValue(strPath, nDoc);
    if (pValue != nullptr && pValue->isBool()) {
        bValue = pValue->asBool();
        return true;
    }
    bValue = false;
    return false;
}

bool CQvJSONFileMng::GetStringValue(const QvString& strPath, int nDoc, QvString& strValue) {
    return TakeString(FindValue(strPath, nDoc), strValue);
}

// Gives the same result as GetStringValue but leaves the documents unchanged, so it can be const.
bool CQvJSONFileMng::PeekStringValue(const QvString& strPath, int nDoc, QvString& strValue) const {
    return TakeString(PeekValue(strPath, nDoc), strValue);
}

// Replaces whatever the path held, of any type, and only in memory until Save is called.
void CQvJSONFileMng::SetIntValue(const QvString& strPath, int nValue, int nDoc) {
    GetValueRef(strPath, nDoc) = Json::Value(nValue);
}

void CQvJSONFileMng::SetStringValue(const QvString& strPath, const QvString& strValue, int nDoc) {
    GetValueRef(strPath, nDoc) = Json::Value(strValue.ToUtf8String());
}
