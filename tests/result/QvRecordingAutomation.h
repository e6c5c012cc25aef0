// An automation backend for tests: every call on every object it hands out is written to one
// log, and each call that returns an object returns a new recording object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "result/IQvDispatch.h"
#include "result/ResultTestSupport.h"

namespace qvtest {

// One Invoke with its arguments already turned into text, so that whole sequences compare with ==
// and stay readable when a test fails.
struct RecordedCall {
    std::string object;  // "app", then "obj1", "obj2", ... in the order they were handed out
    std::int32_t nDispId = 0;
    QvInvokeKind eKind = QvInvokeKind::Method;
    std::vector<std::string> args;  // "bool:false", "i2:1", "str:A1", "missing"
    bool operator==(const RecordedCall&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The names in
// kKinds are indexed by the value of the enum, so their order must follow that of QvInvokeKind.
inline void PrintTo(const RecordedCall& call, std::ostream* os) {
    static const char* const kKinds[] = {"method", "get", "put"};
    *os << call.object << " 0x" << std::hex << call.nDispId << std::dec << " "
        << kKinds[static_cast<int>(call.eKind)] << "(";
    for (const std::string& arg : call.args)
        *os << arg << ";";
    *os << ")";
}

// The prefix keeps the type in the text: a number 1 gives "i2:1" and a string 1 gives "str:1", so
// an argument of the wrong type does not compare equal.
inline std::string Describe(const QvVariant& value) {
    switch (value.GetType()) {
        case QvVarType::Bool:
            return value.GetBool() ? "bool:true" : "bool:false";
        case QvVarType::Int16:
            return "i2:" + std::to_string(value.GetInt16());
        case QvVarType::String:
            return "str:" + Utf8(value.GetString());
        case QvVarType::Missing:
            return "missing";
        case QvVarType::Dispatch:
            return "dispatch";
        case QvVarType::Empty:
            break;
    }
    return "empty";
}

// Shared by the host and all the objects it hands out, which gives the calls on different objects
// one common order.
struct RecordingLog {
    std::vector<RecordedCall> calls;
    int nObjects = 0;
    // Raised by each constructor and lowered by each destructor of a recording object, so 0 means
    // that every object handed out has been released.
    int nAlive = 0;
    // The call of this number (from 0) fails, as a call to a real application can.
    std::size_t nFailingCall = ~std::size_t{0};
};

class RecordingDispatch final : public IQvDispatch {
public:
    RecordingDispatch(std::shared_ptr<RecordingLog> pLog, std::string name)
        : m_pLog(std::move(pLog)), m_name(std::move(name)) {
        ++m_pLog->nAlive;
    }
    ~RecordingDispatch() override { --m_pLog->nAlive; }

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        RecordedCall call{m_name, nDispId, eKind, {}};
        for (const QvVariant& arg : args)
            call.args.push_back(Describe(arg));
        // Recorded before the failure is decided, so a failing call is in the log too. With
        // nFailingCall 0 the first call fails, as the size is then 1; the default is too large to
        // be reached.
        m_pLog->calls.push_back(call);
        if (m_pLog->calls.size() - 1 == m_pLog->nFailingCall)
            return false;
        // A put returns nothing, so it leaves the result alone and uses up no object number. The
        // first get or method call yields "obj1".
        if (eKind != QvInvokeKind::PropertyPut) {
            result = QvVariant::Dispatch(std::make_shared<RecordingDispatch>(
                m_pLog, "obj" + std::to_string(++m_pLog->nObjects)));
        }
        return true;
    }

private:
    std::shared_ptr<RecordingLog> m_pLog;
    std::string m_name;
};

class RecordingAutomation final : public IQvAutomationHost {
public:
    QvActiveObject GetActiveObject(const char* szProgId,
                                   std::shared_ptr<IQvDispatch>& pObject) override {
        askedActive.push_back(szProgId);
        // The caller's pointer is set only for Running; for another state it stays as it was.
        if (eActive == QvActiveObject::Running)
            pObject = std::make_shared<RecordingDispatch>(pLog, "app");
        return eActive;
    }
    std::shared_ptr<IQvDispatch> CreateObject(const char* szProgId) override {
        askedCreate.push_back(szProgId);
        if (!bCanCreate)
            return nullptr;
        return std::make_shared<RecordingDispatch>(pLog, "app");
    }

    std::shared_ptr<RecordingLog> pLog = std::make_shared<RecordingLog>();
    QvActiveObject eActive = QvActiveObject::NotRunning;
    bool bCanCreate = true;
    std::vector<std::string> askedActive;
    std::vector<std::string> askedCreate;
};

// The calls of a whole export of these full paths, in order.
inline std::vector<RecordedCall> ExpectedExportCalls(const std::vector<std::string>& paths) {
    std::vector<RecordedCall> calls = {
        {"app", 0x22E, QvInvokeKind::PropertyPut, {"bool:false"}},
        {"app", 0x23C, QvInvokeKind::PropertyGet, {}},
        {"obj1", 0xB5, QvInvokeKind::Method, {"missing"}},
        {"obj2", 0x1E5, QvInvokeKind::PropertyGet, {}},
        {"obj3", 0xAA, QvInvokeKind::PropertyGet, {"i2:1"}},
        {"obj4", 0xC5, QvInvokeKind::PropertyGet, {"str:A1", "str:A1"}},
        {"obj5", 0x6, QvInvokeKind::PropertyPut, {"str:Result List"}},
    };
    // The heading calls above hand out five objects, one for each get or method call; the two puts
    // hand out none.
    int nObject = 5;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Row 1 holds the heading, so the path at index 0 goes to A2.
        const std::string cell = "str:A" + std::to_string(i + 2);
        calls.push_back({"obj4", 0xC5, QvInvokeKind::PropertyGet, {cell, cell}});
        // The get just before returned this object, so the number must rise once for each path:
        // the first path is put on "obj6", the second on "obj7".
        calls.push_back({"obj" + std::to_string(++nObject),
                         0x6,
                         QvInvokeKind::PropertyPut,
                         {"str:" + paths[i]}});
    }
    // Sets back to true the property that the first call set to false, after the last path is
    // written.
    calls.push_back({"app", 0x22E, QvInvokeKind::PropertyPut, {"bool:true"}});
    return calls;
}

}  // namespace qvtest
