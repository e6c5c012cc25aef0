// A small automation interface of our own: objects reached by fixed dispatch ids, with the
// variant values they take and give, and the host that starts an application by program id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/QvString.h"

class IQvDispatch;

enum class QvVarType { Empty, Bool, Int16, String, Missing, Dispatch };

// A value passed to or returned from an automation call. An object is shared as COM counts
// its references: it is released when the last variant holding it goes.
class QvVariant final {
public:
    QvVariant() = default;

    static QvVariant Bool(bool bValue) {
        QvVariant v(QvVarType::Bool);
        v.m_bValue = bValue;
        return v;
    }
    static QvVariant Int16(std::int16_t nValue) {
        QvVariant v(QvVarType::Int16);
        v.m_nValue = nValue;
        return v;
    }
    static QvVariant String(std::u16string strValue) {
        QvVariant v(QvVarType::String);
        v.m_strValue = std::move(strValue);
        return v;
    }
    // An optional argument left out (VT_ERROR holding DISP_E_PARAMNOTFOUND).
    static QvVariant Missing() { return QvVariant(QvVarType::Missing); }
    static QvVariant Dispatch(std::shared_ptr<IQvDispatch> pObject) {
        QvVariant v(pObject ? QvVarType::Dispatch : QvVarType::Empty);
        v.m_pObject = std::move(pObject);
        return v;
    }

    QvVarType GetType() const { return m_eType; }
    bool GetBool() const { return m_bValue; }
    std::int16_t GetInt16() const { return m_nValue; }
    const std::u16string& GetString() const { return m_strValue; }
    const std::shared_ptr<IQvDispatch>& GetDispatch() const { return m_pObject; }

private:
    explicit QvVariant(QvVarType eType) : m_eType(eType) {}

    QvVarType m_eType = QvVarType::Empty;
    bool m_bValue = false;
    std::int16_t m_nValue = 0;
    std::u16string m_strValue;
    std::shared_ptr<IQvDispatch> m_pObject;
};

enum class QvInvokeKind { Method, PropertyGet, PropertyPut };

class IQvDispatch {
public:
    IQvDispatch() = default;
    IQvDispatch(const IQvDispatch&) = delete;
    IQvDispatch& operator=(const IQvDispatch&) = delete;
    virtual ~IQvDispatch() = default;

    // Calls member nDispId with the arguments in order (a property put takes its value as the
    // last one). False when the object has no such member or the call failed; result then
    // stays empty.
    virtual bool Invoke(std::int32_t nDispId, QvInvokeKind eKind,
                        const std::vector<QvVariant>& args, QvVariant& result) = 0;
};

enum class QvActiveObject { NotRunning, NoDispatch, Running };

// Starts or finds automation applications by program id ("Excel.Application").
class IQvAutomationHost {
public:
    IQvAutomationHost() = default;
    IQvAutomationHost(const IQvAutomationHost&) = delete;
    IQvAutomationHost& operator=(const IQvAutomationHost&) = delete;
    virtual ~IQvAutomationHost() = default;

    // A running instance: Running with its dispatch interface, NoDispatch when it gives none.
    virtual QvActiveObject GetActiveObject(const char* szProgId,
                                           std::shared_ptr<IQvDispatch>& pObject) = 0;
    // A new instance; null when the application could not be started.
    virtual std::shared_ptr<IQvDispatch> CreateObject(const char* szProgId) = 0;
    // The file the last workbook shown was written to, for an application that writes files
    // when it shows them; empty otherwise.
    virtual QvString GetWrittenFile() const { return QvString(u""); }
};
