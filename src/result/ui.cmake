# The window half of the result folder joins the window layer.
target_sources(qvui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/QvDialogTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QvResultListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QvResultSubWndLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CQvResultSubWnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CQvResultSubWndCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgDestSelectLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgDestSelect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QvRenameRuleModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgReaNameRuleLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CDlgReaNameRule.cpp
)
