// The spreadsheet behind the automation calls on Linux: the workbook is built in memory and,
// when the application is made visible, written as a new .xlsx into "temp" and opened with
// the program registered for ".xlsx".
#pragma once

#include <functional>
#include <memory>

#include "foundation/QvString.h"
#include "result/IQvDispatch.h"

namespace qv::result {

class QvXlsxAutomation final : public IQvAutomationHost {
public:
    // Opens a written file; true when the program started. The default runs strProgram with
    // the file as its one argument.
    using Opener = std::function<bool(const QvString& strProgram, const QvString& strFile)>;

    QvXlsxAutomation() = default;
    // For tests: where the workbooks go and how they are opened.
    QvXlsxAutomation(QvString strFolder, Opener opener)
        : m_strFolder(std::move(strFolder)), m_opener(std::move(opener)) {}

    // Nothing of ours keeps running between exports.
    QvActiveObject GetActiveObject(const char* szProgId,
                                   std::shared_ptr<IQvDispatch>& pObject) override;
    // "Excel.Application" when a program is registered for ".xlsx"; null otherwise, as an
    // application that cannot start.
    std::shared_ptr<IQvDispatch> CreateObject(const char* szProgId) override;
    QvString GetWrittenFile() const override;

private:
    QvString m_strFolder;  // empty: "temp" below the program's folder
    Opener m_opener;
    std::shared_ptr<QvString> m_pWritten = std::make_shared<QvString>(u"");
};

}  // namespace qv::result
