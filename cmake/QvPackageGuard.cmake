# Read by cpack for each generator. A package manager owns what it installed, and the
# self-update would replace it behind its back: a Debian package is made of a build without
# it (QV_SELF_UPDATE off), unless the packager asks for one with it (QV_PACKAGE_SELF_UPDATE).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_QV_SELF_UPDATE AND NOT CPACK_QV_PACKAGE_SELF_UPDATE)
    message(FATAL_ERROR "A Debian package is built without the self-update: configure with "
        "-DQV_SELF_UPDATE=OFF, or with -DQV_PACKAGE_SELF_UPDATE=ON to package it anyway.")
endif()
