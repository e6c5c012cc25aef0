# Installs a private program folder, <prefix>/lib/qvtrawlix, with the programs, config/ and
# res/, links to the programs in <prefix>/bin, the desktop entry and the icon; the marker
# file makes the installed copy keep user/ and temp/ in the user's XDG folders. Also the
# Debian package: cpack -G DEB.
include(GNUInstallDirs)

set(QV_INSTALL_APPDIR lib/qvtrawlix)
# All of them beside config/ and the marker: the home resolver looks beside the program.
set(QV_INSTALL_PROGRAMS qvtrawlix qvtrawlix-find qvtrawlix-sign qvtrawlix-update
    qvtrawlix-update-server qvtrawlix-install)

# The installer helper is started by path, by the elevation program only: no link in bin/.
set(QV_INSTALL_NO_LINK qvtrawlix-install)

foreach(program IN LISTS QV_INSTALL_PROGRAMS)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${QV_INSTALL_APPDIR})
    endif()
    if(TARGET ${program} AND NOT program IN_LIST QV_INSTALL_NO_LINK)
        install(CODE "
            set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(MAKE_DIRECTORY \"\${bin}\")
            file(CREATE_LINK \"../${QV_INSTALL_APPDIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
        ")
    endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/config DESTINATION ${QV_INSTALL_APPDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res DESTINATION ${QV_INSTALL_APPDIR}
    PATTERN README.md EXCLUDE)
file(WRITE ${CMAKE_BINARY_DIR}/installed-copy
    "This copy is installed: user/ and temp/ live in the user's XDG folders.\n")
install(FILES ${CMAKE_BINARY_DIR}/installed-copy DESTINATION ${QV_INSTALL_APPDIR})

if(TARGET qvtrawlix)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/qvtrawlix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/res/img/qvtrawlix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME qvtrawlix)
set(CPACK_PACKAGE_VENDOR "QvTrawlix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop file search by name, extension and folder")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QvTrawlix developers <qvtrawlix@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins are loaded at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
