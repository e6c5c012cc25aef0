# Installs a private program folder, <prefix>/lib/qvtrawlix, with the programs, config/ and
# res/, links to the programs in <prefix>/bin, the desktop entry and the icon; the marker
# file makes the installed copy keep user/ and temp/ in the user's XDG folders. Also the
# Debian packages: cpack -G DEB (cmake/QvPackage.cmake).
include(GNUInstallDirs)

# --- Packages: the user's and the publisher's ----------------------------------------------
# Whatever is installed without a component goes into the user's package, qvtrawlix. The
# publisher's tools go into qvtrawlix-publisher, so that the user's package does not need the
# HTTP server library they link.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME qvtrawlix)
set(QV_PUBLISHER_PROGRAMS qvtrawlix-sign qvtrawlix-update-server)
# The id of the desktop entry and the AppStream metainfo (packaging/<id>.*).
set(QV_APP_ID io.github.qvtrawlix.QvTrawlix)

# The component (package) a program and its manual page belong to.
function(qv_program_component program out)
    if(program IN_LIST QV_PUBLISHER_PROGRAMS)
        set(${out} publisher PARENT_SCOPE)
    else()
        set(${out} qvtrawlix PARENT_SCOPE)
    endif()
endfunction()
# -------------------------------------------------------------------------------------------

set(QV_INSTALL_APPDIR lib/qvtrawlix)
# All of them beside config/ and the marker: the home resolver looks beside the program.
set(QV_INSTALL_PROGRAMS qvtrawlix qvtrawlix-find qvtrawlix-sign qvtrawlix-update
    qvtrawlix-update-server qvtrawlix-install)

# The installer helper is started by path, by the elevation program only: no link in bin/.
set(QV_INSTALL_NO_LINK qvtrawlix-install)

foreach(program IN LISTS QV_INSTALL_PROGRAMS)
    if(TARGET ${program})
        qv_program_component(${program} component)
        install(TARGETS ${program} RUNTIME DESTINATION ${QV_INSTALL_APPDIR} COMPONENT ${component})
    endif()
    if(TARGET ${program} AND NOT program IN_LIST QV_INSTALL_NO_LINK)
        install(CODE "
            set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(MAKE_DIRECTORY \"\${bin}\")
            file(CREATE_LINK \"../${QV_INSTALL_APPDIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
        " COMPONENT ${component})
    endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/config DESTINATION ${QV_INSTALL_APPDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res DESTINATION ${QV_INSTALL_APPDIR}
    PATTERN README.md EXCLUDE)
file(WRITE ${CMAKE_BINARY_DIR}/installed-copy
    "This copy is installed: user/ and temp/ live in the user's XDG folders.\n")
install(FILES ${CMAKE_BINARY_DIR}/installed-copy DESTINATION ${QV_INSTALL_APPDIR})

if(TARGET qvtrawlix)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${QV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/res/img/qvtrawlix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# --- Documents: manual pages, completions, metainfo, site settings ---------------------------
include(${PROJECT_SOURCE_DIR}/cmake/QvManPages.cmake)
foreach(program IN LISTS QV_INSTALL_PROGRAMS)
    if(TARGET ${program} AND EXISTS ${PROJECT_SOURCE_DIR}/doc/man/${program}.1.scd)
        qv_program_component(${program} component)
        qv_add_man_page(${program} ${component})
    endif()
endforeach()
if(TARGET qvfind)
    include(${PROJECT_SOURCE_DIR}/cmake/QvCompletions.cmake)
endif()
if(TARGET qvtrawlix)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${QV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
# The administrator's copy of the shipped settings. Only the package installs it (as a
# conffile); `cmake --install ... --component siteconfig` asks for it by name.
install(FILES ${PROJECT_SOURCE_DIR}/config/env.json DESTINATION ${QV_SITE_CONFIG_DIR}
    COMPONENT siteconfig EXCLUDE_FROM_ALL)
# -------------------------------------------------------------------------------------------
