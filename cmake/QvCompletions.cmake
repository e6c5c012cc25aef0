# The shell completions of qvtrawlix-find, written at build time from its option table by a
# small generator built from the same table (packaging/QvWriteFindCompletions.cpp), and
# installed where bash, zsh and fish look for them. Nothing to edit by hand: a new row of
# FindOptionTable() is completed at the next build.
set(QV_COMPLETION_DIR ${CMAKE_BINARY_DIR}/completions)
file(MAKE_DIRECTORY ${QV_COMPLETION_DIR})

add_executable(qvwritecompletions ${PROJECT_SOURCE_DIR}/packaging/QvWriteFindCompletions.cpp)
# A build tool, not a program for users: kept out of bin/.
set_target_properties(qvwritecompletions PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_BINARY_DIR}/packaging)
target_link_libraries(qvwritecompletions PRIVATE qvfind)
qv_set_warnings(qvwritecompletions)

set(qv_completion_files
    ${QV_COMPLETION_DIR}/qvtrawlix-find
    ${QV_COMPLETION_DIR}/_qvtrawlix-find
    ${QV_COMPLETION_DIR}/qvtrawlix-find.fish)
add_custom_command(OUTPUT ${qv_completion_files}
    COMMAND qvwritecompletions ${QV_COMPLETION_DIR}
    DEPENDS qvwritecompletions
    COMMENT "Shell completions of qvtrawlix-find"
    VERBATIM)
add_custom_target(completions ALL DEPENDS ${qv_completion_files})

install(FILES ${QV_COMPLETION_DIR}/qvtrawlix-find
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${QV_COMPLETION_DIR}/_qvtrawlix-find
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${QV_COMPLETION_DIR}/qvtrawlix-find.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
