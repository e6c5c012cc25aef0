# The window layer: Qt 6 Widgets on top of the core, static library qvui.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(qvui STATIC)
set_target_properties(qvui PROPERTIES AUTOMOC ON)
target_include_directories(qvui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qvui PUBLIC qvcore Qt6::Widgets)
qv_set_warnings(qvui)

add_subdirectory(controls)
add_subdirectory(resultwnd)
add_subdirectory(app)
