# Sanitizer builds instrument every target of the project, so that the tests see each access
# of the threads they start and each allocation they make. ThreadSanitizer excludes the other
# two. The test runs get the sanitizer's options through QV_SANITIZER_TEST_ENV.
option(QV_ASAN "Build with AddressSanitizer" OFF)
option(QV_UBSAN "Build with UndefinedBehaviorSanitizer; any finding stops the program" OFF)
option(QV_TSAN "Build with ThreadSanitizer" OFF)

if(QV_TSAN AND (QV_ASAN OR QV_UBSAN))
    message(FATAL_ERROR "QV_TSAN cannot be combined with QV_ASAN or QV_UBSAN")
endif()

set(qv_sanitizers "")
if(QV_ASAN)
    list(APPEND qv_sanitizers address)
    # What stays allocated inside the libraries until exit is not ours to free.
    set(QV_SANITIZER_TEST_ENV
        "LSAN_OPTIONS=set:suppressions='${PROJECT_SOURCE_DIR}/cmake/lsan.supp'")
endif()
if(QV_UBSAN)
    list(APPEND qv_sanitizers undefined)
    add_compile_options(-fno-sanitize-recover=undefined)
endif()
if(QV_TSAN)
    list(APPEND qv_sanitizers thread)
    # Qt is not instrumented: what it does inside itself reaches ThreadSanitizer only as
    # reports without a cause on our side; the file names each one we silence.
    set(QV_SANITIZER_TEST_ENV
        "TSAN_OPTIONS=set:suppressions='${PROJECT_SOURCE_DIR}/cmake/tsan.supp'")
endif()

if(qv_sanitizers)
    list(JOIN qv_sanitizers "," qv_sanitize_flag)
    add_compile_options(-fsanitize=${qv_sanitize_flag} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${qv_sanitize_flag})
endif()
