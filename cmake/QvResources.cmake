# The button images and other files the programs load from beside themselves.
add_custom_target(qvresources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/res ${QV_RUNTIME_DIR}/res
    COMMENT "Copying res/ beside the programs")
