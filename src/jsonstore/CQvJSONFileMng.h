// Settings documents kept as a read-only "config" copy and a written "user" copy below the
// program's folder, addressed by path expressions.
#pragma once

#include <json/json.h>

#include "foundation/QvString.h"

class CQvJSONFileMng {
public:
    // Document selectors: the user copy, then the config copy (writes go to the user copy);
    // the config copy only; the user copy only.
    static constexpr int kDocUserThenConfig = 0;
    static constexpr int kDocConfig = 1;
    static constexpr int kDocUser = 2;

    CQvJSONFileMng() = default;
    CQvJSONFileMng(const CQvJSONFileMng&) = delete;
    CQvJSONFileMng& operator=(const CQvJSONFileMng&) = delete;
    virtual ~CQvJSONFileMng() = default;

    // Reads the config copy (CQvDirMng::GetConfigCopyPath: config/strFileName, or the site's
    // copy for an installed program), then user/strFileName. A missing or empty copy, or one
    // that is not a regular file, is skipped without waiting and leaves its document as it was;
    // false when a copy that was read did not parse (logged), its document then holding what was
    // read before the error.
    bool Load(const QvString& strFileName);

    // Writes the user document to user/strFileName, indented when bStyled, through a
    // temporary file so the old copy stays whole when writing fails; a link is written
    // through to its target. A user copy that did not parse at the last Load is kept beside
    // it as strFileName + ".bak". False when the copy was not written whole, also when it is
    // read-only (no write bit for its owner); it then stays as it was.
    bool Save(const QvString& strFileName, bool bStyled);

    // The value at the path, or null when a segment reaches a null value or steps by name
    // into a non-object or by index into a non-array. The walk adds the missing members and
    // elements it steps into as null, so the first missing one stays in the document.
    Json::Value* FindValue(const QvString& strPath, int nDoc);
    // The value FindValue finds, without adding anything to either document: for readers whose
    // lookups must not reach the user copy on disk.
    const Json::Value* PeekValue(const QvString& strPath, int nDoc) const;
    // As GetStringValue, through PeekValue.
    bool PeekStringValue(const QvString& strPath, int nDoc, QvString& strValue) const;

    // The value at the path in the config document (nDoc 1) or the user document (any other
    // selector), created with every member and element on the way; a value in the way that is
    // not an object (for a name) or an array (for an index) is replaced.
    Json::Value& GetValueRef(const QvString& strPath, int nDoc);

    // True with the value when the value found has that type; otherwise false with 0, false
    // or the empty text.
    bool GetIntValue(const QvString& strPath, int nDoc, int& nValue);
    bool GetBoolValue(const QvString& strPath, int nDoc, bool& bValue);
    bool GetStringValue(const QvString& strPath, int nDoc, QvString& strValue);

    void SetIntValue(const QvString& strPath, int nValue, int nDoc);
    void SetStringValue(const QvString& strPath, const QvString& strValue, int nDoc);

    const Json::Value& GetConfigDocument() const { return m_jsonConfig; }
    const Json::Value& GetUserDocument() const { return m_jsonUser; }

private:
    Json::Value m_jsonConfig;
    Json::Value m_jsonUser;
    bool m_bUserUnreadable = false;
};
