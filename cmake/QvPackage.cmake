# The Debian packages, cpack -G DEB: qvtrawlix for users (with the site settings in
# /etc/qvtrawlix as a conffile, so an administrator's change survives an upgrade) and
# qvtrawlix-publisher with the publisher's tools. Each carries its copyright file and
# changelog where Debian's policy puts them. A new version gets an entry at the top of
# packaging/changelog and a release in the metainfo; scripts/check-package.sh checks both.
# They are made of a build without the self-update (cmake/QvPackageGuard.cmake).
option(QV_PACKAGE_SELF_UPDATE "Let cpack -G DEB package a build with the self-update" OFF)
set(CPACK_QV_SELF_UPDATE ${QV_SELF_UPDATE})
set(CPACK_QV_PACKAGE_SELF_UPDATE ${QV_PACKAGE_SELF_UPDATE})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/QvPackageGuard.cmake)
set(QV_PACKAGE_MAINTAINER "The QvTrawlix authors <qvtrawlix@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian packages (placeholder: set your own)")
set(QV_PACKAGE_HOMEPAGE "https://github.com/qvtrawlix/qvtrawlix"
    CACHE STRING "Homepage of the Debian packages (placeholder: set your own)")

qv_add_compressed(package-changelog ${PROJECT_SOURCE_DIR}/packaging/changelog
    ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(package_component IN ITEMS "qvtrawlix;qvtrawlix" "qvtrawlix-publisher;publisher")
    list(GET package_component 0 package)
    list(GET package_component 1 component)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "${QV_SITE_CONFIG_DIR}/env.json\n")

set(CPACK_PACKAGE_NAME qvtrawlix)
set(CPACK_PACKAGE_VENDOR "The QvTrawlix authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL qvtrawlix siteconfig publisher)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_QVTRAWLIX_GROUP qvtrawlix)
set(CPACK_COMPONENT_SITECONFIG_GROUP qvtrawlix)
set(CPACK_COMPONENT_PUBLISHER_GROUP publisher)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QV_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_QVTRAWLIX_PACKAGE_NAME qvtrawlix)
# The platform plugins, libcurl, libxlsxwriter and GIO are loaded at run time, so no library
# dependency names them; GIO comes with GLib, whose linked symbols alone ask for less than the
# GIO calls need (2.28).
set(CPACK_DEBIAN_QVTRAWLIX_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libcurl4 (>= 7.85.0), libxlsxwriter4, libglib2.0-0 (>= 2.28)")
set(CPACK_DEBIAN_QVTRAWLIX_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
if(QV_SELF_UPDATE)
    set(qv_update_tool "qvtrawlix-update, the version check and self-update from a terminal.")
else()
    set(qv_update_tool "qvtrawlix-update, the version check from a terminal.")
endif()
set(CPACK_DEBIAN_QVTRAWLIX_DESCRIPTION "desktop file search by name, extension and folder
QvTrawlix searches a folder, with or without its subfolders, for files whose
name contains a text or whose extension is a given one, and for folders of a
given name. The files and folders found are listed in a result window docked
below the search window, where they can be copied, moved, deleted, renamed by
rules, saved as a text file or sent to a spreadsheet.

The package also holds qvtrawlix-find, the same search on the command line,
and ${qv_update_tool}")

set(CPACK_DEBIAN_PUBLISHER_PACKAGE_NAME qvtrawlix-publisher)
set(CPACK_DEBIAN_PUBLISHER_DESCRIPTION "publisher's tools for QvTrawlix updates
The tools a publisher of QvTrawlix needs, not its users: qvtrawlix-sign makes
the publisher's Ed25519 key pair and signs installers for the self-update, and
qvtrawlix-update-server is a reference application and file server for trying
the whole update chain on one machine.")
include(CPack)
