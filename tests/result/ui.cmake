# Tests of the result window and its dialogs, one qv_add_ui_test line each.
qv_add_ui_test(result/CQvResultSubWndTest.cpp)
qv_add_ui_test(result/CQvResultSubWndOperationsTest.cpp)
qv_add_ui_test(result/CQvResultSubWndNoImagesTest.cpp)
qv_add_ui_test(result/CDlgDestSelectTest.cpp)
qv_add_ui_test(result/CDlgReaNameRuleTest.cpp)
foreach(test CQvResultSubWndTest CQvResultSubWndOperationsTest CQvResultSubWndNoImagesTest)
    target_compile_definitions(${test} PRIVATE QV_SOURCE_RES_DIR="${PROJECT_SOURCE_DIR}/res"
        QV_ARGDUMP_HELPER="$<TARGET_FILE:qvargdump>")
    add_dependencies(${test} qvargdump)
endforeach()
