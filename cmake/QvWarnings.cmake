# Our own code is built with many warnings; they become errors only when QV_WERROR asks for
# it (our scripts and CI), never in a packager's build. Third-party headers come in as SYSTEM.
option(QV_WERROR "Turn warnings into errors in our own code" OFF)

function(qv_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
        -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
    # GCC 12 inlines libstdc++'s std::string code deeply enough at -O3 to warn about
    # overlapping copies that cannot happen ("x" + s, s = "x"; GCC bugs 105329 and 105651,
    # fixed in GCC 13). Only that compiler loses the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(QV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
