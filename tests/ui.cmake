# Tests of the window layer: one line per file, qv_add_ui_test(controls/CQvButtonTest.cpp).
find_package(Qt6 REQUIRED COMPONENTS Test)

# Snapshots of the controls land here so their look can be checked by eye.
set(QV_SNAPSHOT_DIR ${CMAKE_BINARY_DIR}/snapshots)

# One QApplication per test program, made by this main after GoogleTest has read its flags.
add_library(qvuitestmain STATIC controls/QvUiTestMain.cpp)
target_include_directories(qvuitestmain PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qvuitestmain PUBLIC qvui Qt6::Test GTest::gtest GTest::gmock)
qv_set_warnings(qvuitestmain)

function(qv_add_ui_test source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/${source})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE QV_SNAPSHOT_DIR="${QV_SNAPSHOT_DIR}")
    target_link_libraries(${name} PRIVATE qvuitestmain qvtestsupport qvui ${ARG_LIBS})
    qv_set_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${QV_TEST_PROPERTIES})
endfunction()

add_subdirectory(controls)
add_subdirectory(resultwnd)
add_subdirectory(app)
