# Our own code is built with many warnings; they become errors only when QV_WERROR asks for
# it (our scripts and CI), never in a packager's build. Third-party headers come in as SYSTEM.
option(QV_WERROR "Turn warnings into errors in our own code" OFF)

function(qv_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
        -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
    if(QV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
