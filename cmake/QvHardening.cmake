# Release builds get the hardening a distribution gives its own packages: fortified libc calls,
# strong stack protection, position-independent programs, and relocations made read-only once
# they are bound at start. A build whose flags already choose a fortify level keeps it. Not in
# sanitizer builds, which instrument the same calls.
option(QV_HARDENING "Harden Release, RelWithDebInfo and MinSizeRel builds" ON)

if(QV_HARDENING AND NOT qv_sanitizers)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    set(qv_hardened_config "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    if(NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
        add_compile_options("$<${qv_hardened_config}:-D_FORTIFY_SOURCE=2>")
    endif()
    add_compile_options("$<${qv_hardened_config}:-fstack-protector-strong>")
    add_link_options("$<${qv_hardened_config}:LINKER:-z,relro,-z,now>")
endif()
