// Shared pieces of the result window tests: a program folder of their own (with the button
// images) and answers given to a modal dialog once it is open.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "support/TempTree.h"

namespace qvtest {

// A stand-in for the program's folder, read once by the process: "user" and "temp" land
// there, and bImages copies the button images beside it.
class ResultTestHome {
public:
    explicit ResultTestHome(bool bImages) {
        if (bImages) {
            std::filesystem::create_directories(m_tree.Path("res"));
            std::filesystem::copy(QV_SOURCE_RES_DIR "/img", m_tree.Path("res/img"),
                                  std::filesystem::copy_options::recursive);
        }
        ::setenv("QVTRAWLIX_HOME", m_tree.Root().c_str(), 1);
        ::setenv("QVTRAWLIX_LOG", "1", 1);
    }
    const TempTree& Tree() const { return m_tree; }

private:
    TempTree m_tree;
};

// Runs act on the dialog of type Dialog as soon as it runs modally; a test fails when none
// does.
template <typename Dialog>
void WhenModal(std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* pDialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr) {
            ADD_FAILURE() << "no modal dialog of the expected type";
            if (QWidget* pOther = QApplication::activeModalWidget())
                pOther->close();
            return;
        }
        act(*pDialog);
    });
}

}  // namespace qvtest
