# Where the build puts what it makes. bin/ holds only what a user runs, with the files the
# program loads from beside itself (config/, res/); tests and benchmarks build elsewhere.
set(QV_RUNTIME_DIR ${CMAKE_BINARY_DIR}/bin)
# The test programs and their helpers, with their own copy of config/ and res/, so that what
# the tests create beside themselves (user/, temp/) never lands in bin/.
set(QV_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# One line per program a user runs: qv_add_program(qvtrawlix-find main.cpp).
function(qv_add_program name)
    add_executable(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_RUNTIME_DIR})
    qv_set_warnings(${name})
endfunction()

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
