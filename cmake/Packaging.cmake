# On Linux, the installed layout a desktop expects, and a Debian package made from it. Included
# at the end of the top-level CMakeLists.txt, when every target exists.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TUVO_BUILD_QT OR NOT TARGET TUVOCalc)
    return()
endif()

include(GNUInstallDirs)

set(linux_dir ${PROJECT_SOURCE_DIR}/resources/linux)
set(TUVO_DEBIAN_MAINTAINER "The TUVO Calc developers <maintainers@tuvocalc.example>")

# CHANGELOG.md gives the release's date and notes; its top section must be PROJECT_VERSION.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
set(docs_dir ${PROJECT_BINARY_DIR}/docs)
tuvo_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${docs_dir}/changelog tuvocalc
    "${TUVO_DEBIAN_MAINTAINER}" TUVO_RELEASE_DATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
configure_file(${PROJECT_SOURCE_DIR}/docs/TUVOCalc.1.in ${docs_dir}/TUVOCalc.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/tuvo.1.in ${docs_dir}/tuvo.1 @ONLY)

# Debian wants both compressed to the full, without a time stamp that would make each build
# differ.
find_program(TUVO_GZIP gzip REQUIRED)
foreach(doc changelog TUVOCalc.1 tuvo.1)
    add_custom_command(OUTPUT ${docs_dir}/${doc}.gz
        COMMAND ${TUVO_GZIP} -9 -n -c ${docs_dir}/${doc} > ${docs_dir}/${doc}.gz
        DEPENDS ${docs_dir}/${doc}
        VERBATIM)
endforeach()
add_custom_target(package_docs ALL
    DEPENDS ${docs_dir}/changelog.gz ${docs_dir}/TUVOCalc.1.gz ${docs_dir}/tuvo.1.gz)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# Two packages: tuvocalc, the window, and tuvo, the command, which needs no Qt, so that a machine
# without a desktop can have it alone.
install(TARGETS TUVOCalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tuvocalc)
install(TARGETS tuvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tuvo)
# strip keeps the compilers' .comment notes (the C runtime's objects bring theirs too); a shipped
# program needs them no more than its symbols.
if(CMAKE_OBJCOPY)
    foreach(program TUVOCalc tuvo)
        string(TOLOWER ${program} component)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()"
            COMPONENT ${component})
    endforeach()
endif()

install(FILES ${linux_dir}/${TUVO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tuvocalc)

configure_file(${linux_dir}/${TUVO_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/resources/linux/${TUVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/resources/linux/${TUVO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT tuvocalc)

foreach(size IN ITEMS 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tuvocalc-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${TUVO_APP_ID}.png COMPONENT tuvocalc)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/tuvocalc.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TUVO_APP_ID}.svg COMPONENT tuvocalc)

install(FILES ${docs_dir}/TUVOCalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tuvocalc)
install(FILES ${docs_dir}/tuvo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tuvo)

# What only a Debian package holds: its licence under the name and folder Debian looks for, its
# changelog in Debian's format and lintian's overrides. EXCLUDE_FROM_ALL keeps them out of a plain
# `cmake --install`, which serves other systems too; CPack, and `--component tuvocalc`, install
# them.
# Every package carries its own licence and changelog.
foreach(package IN ITEMS tuvocalc tuvo)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        RENAME copyright
        COMPONENT ${package} EXCLUDE_FROM_ALL)
    install(FILES ${docs_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT ${package} EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${linux_dir}/tuvocalc.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME tuvocalc
    COMPONENT tuvocalc EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tuvocalc")
# One Debian package per component, each under its own name.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tuvocalc tuvo)
set(CPACK_DEBIAN_TUVOCALC_PACKAGE_NAME "tuvocalc")
set(CPACK_DEBIAN_TUVO_PACKAGE_NAME "tuvo")
# Both are built from the one source, whose name the changelog gives.
set(CPACK_DEBIAN_TUVO_PACKAGE_SOURCE "tuvocalc")
set(CPACK_PACKAGE_VENDOR "The TUVO Calc developers")
set(CPACK_PACKAGE_CONTACT "${TUVO_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [[
TUVO Calc is a one-window desktop calculator that converts a TUVO value
(0 to 2295) to and from its one-or-two-byte form (A1, A2), in decimal or
hexadecimal.]])
set(CPACK_COMPONENT_TUVOCALC_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# CPack gives every package of the build the one summary line, CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_TUVO_DESCRIPTION [[
The tuvo command encodes TUVO values (0 to 2295) to their one-or-two-byte
form and decodes byte streams back to values, as decimal or hexadecimal
text (a hex dump from xxd -p, say) or as raw bytes. It is the command-line
sibling of the TUVO Calc window, over the same conversion core, and needs no
desktop.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# Depends comes from the libraries the stripped binary really links (dpkg-shlibdeps). That
# includes the one Qt release whose private API the program's own Wayland frame uses: Debian's
# Qt libraries mark their private symbols with a qt6-*-private-abi dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On a Wayland desktop Qt needs its Wayland platform, a package of its own; without it the program
# still runs through XWayland.
set(CPACK_DEBIAN_TUVOCALC_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackNormalize.cmake)

# The release's source tarball is the dist target's (cmake/SourceTarball.cmake), exactly what git
# tracks. CPack's own source package, for `cpack --config CPackSourceConfig.cmake`, packs the
# checkout's files; its patterns are anchored at the checkout, so that a checkout under a folder
# named build is packed too, and this build tree is left out whatever its name.
set(CPACK_SOURCE_GENERATOR "TXZ")
set(CPACK_SOURCE_IGNORE_FILES
    "^${PROJECT_SOURCE_DIR}/\\\\.git(/|$)" "^${PROJECT_SOURCE_DIR}/build/"
    "^${PROJECT_SOURCE_DIR}/\\\\.cache/" "^${PROJECT_BINARY_DIR}/")

include(CPack)

include(${CMAKE_CURRENT_LIST_DIR}/Dist.cmake)
