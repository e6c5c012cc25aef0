# Manual pages: doc/man/<program>.1.scd becomes a gzipped roff page at build time when scdoc is
# found (none otherwise), installed with its program. A new option of a program's table gets a
# line under OPTIONS in its page; tests/doc/QvManPageTest.cpp compares the two.
find_program(QV_SCDOC scdoc)
find_program(QV_GZIP gzip REQUIRED)
set(QV_MAN_DIR ${CMAKE_BINARY_DIR}/man)
if(NOT QV_SCDOC)
    message(STATUS "scdoc not found: no manual pages")
endif()

# Makes OUTPUT, SOURCE compressed (turned into roff first with SCDOC), as part of target.
function(qv_add_compressed target source output)
    cmake_parse_arguments(ARG "SCDOC" "" "" ${ARGN})
    set(script ${PROJECT_SOURCE_DIR}/cmake/QvCompressed.cmake)
    set(scdoc "")
    if(ARG_SCDOC)
        set(scdoc -DSCDOC=${QV_SCDOC})
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} ${scdoc} -DGZIP=${QV_GZIP} -DSOURCE=${source} -DOUTPUT=${output}
            -P ${script}
        DEPENDS ${source} ${script}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

function(qv_add_man_page program component)
    if(NOT QV_SCDOC)
        return()
    endif()
    set(page ${QV_MAN_DIR}/${program}.1.gz)
    qv_add_compressed(man-${program} ${PROJECT_SOURCE_DIR}/doc/man/${program}.1.scd ${page} SCDOC)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
