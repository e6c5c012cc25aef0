# The window layer: Qt 6 Widgets on top of the core, static library qvui.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(qvui STATIC)
set_target_properties(qvui PROPERTIES AUTOMOC ON)
target_link_libraries(qvui PUBLIC qvcore Qt6::Widgets)
qv_set_warnings(qvui)

add_subdirectory(controls)
include(${CMAKE_CURRENT_SOURCE_DIR}/result/ui.cmake)
add_subdirectory(app)
