// The result window where no button image lies beside the program.
#include <gtest/gtest.h>

#include <QPushButton>

#include "resultwnd/CQvResultSubWnd.h"
#include "resultwnd/ResultUiTestSupport.h"

namespace {

// The other result window tests pass true here and find an icon on each operation button; with
// false the icons checked below are null and the captions remain.
const qvtest::ResultTestHome g_home(false);

TEST(CQvResultSubWndNoImagesTest, AMissingImageLeavesATextButton) {
    QWidget owner;
    auto* pWindow = new CQvResultSubWnd(&owner);
    ASSERT_TRUE(pWindow->CreateSubWnd(
        &owner, R"({"width":600,"height":400,"fileresultlist":[],"dirresultlist":[]})", 0, 0, 0));
    const char* captions[] = {"Copy", "Move", "Delete", "Rename", "Save Excel", "Save TXT"};
    // The ids run in caption order without a gap: k = 0 is 5003, Copy, and k = 5 is 5008, Save
    // TXT.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(captions[k]);
        QPushButton* pButton = pWindow->OperationButton(5003 + k);
        ASSERT_NE(pButton, nullptr);
        EXPECT_TRUE(pButton->icon().isNull());
        EXPECT_EQ(pButton->text(), QString::fromLatin1(captions[k]));
    }
}

}  // namespace
