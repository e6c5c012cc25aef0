# Where the build puts what it makes. bin/ holds only what a user runs, with the files the
# programs load from beside themselves (config/, res/): every executable under src/ lands
# there. tests/ and bench/ choose folders of their own.
set(QV_RUNTIME_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${QV_RUNTIME_DIR})
# The test programs and their helpers, with their own copy of config/ and res/, so that what
# the tests create beside themselves (user/, temp/) never lands in bin/.
set(QV_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# Copies config/ and res/ of the source tree below folder; configure runs again (and copies
# again) whenever one of them changes or a file is added.
function(qv_copy_runtime_files folder)
    foreach(sub config res)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/${sub}/*)
        foreach(file IN LISTS files)
            configure_file(${PROJECT_SOURCE_DIR}/${file} ${folder}/${file} COPYONLY)
        endforeach()
    endforeach()
endfunction()

qv_copy_runtime_files(${QV_RUNTIME_DIR})
