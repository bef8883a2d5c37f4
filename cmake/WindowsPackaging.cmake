# On Windows, what a user downloads: an installer (CPack's NSIS generator, with our own template
# in cmake/nsis) and a portable zip. In the build folder, `cpack` makes both; `cpack -G NSIS`
# or `cpack -G ZIP` makes one.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows" OR NOT TUVO_BUILD_WIN32 OR NOT TARGET TUVOCalc)
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake) # TUVO_VERSION_QUAD

# Windows users open .txt files; Notepad before Windows 10 1809 shows LF-only text as one line.
set(TUVO_WINDOWS_TEXT_DIR ${PROJECT_BINARY_DIR}/windows-text)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${TUVO_WINDOWS_TEXT_DIR}/LICENSE.txt
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in ${TUVO_WINDOWS_TEXT_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)

# The console command beside the window, as on Linux.
install(TARGETS TUVOCalc tuvo RUNTIME DESTINATION .)
install(FILES ${TUVO_WINDOWS_TEXT_DIR}/LICENSE.txt ${TUVO_WINDOWS_TEXT_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "TUVOCalc")
set(CPACK_PACKAGE_VENDOR "The TUVO Calc developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
# Without its .exe or .zip; include(CPack) leaves CPACK_PACKAGE_FILE_NAME at the source
# package's name.
set(TUVO_WINDOWS_PACKAGE "TUVOCalc-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_FILE_NAME "${TUVO_WINDOWS_PACKAGE}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "TUVO Calc")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "TUVOCalc")
set(CPACK_RESOURCE_FILE_LICENSE ${TUVO_WINDOWS_TEXT_DIR}/LICENSE.txt)
# The Release link strips the program already (-s): the archives carry the very file tested.
set(CPACK_STRIP_FILES OFF)

# The template reads these; its own comments say how it uses them.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_NSIS_PACKAGE_NAME "TUVO Calc")
set(CPACK_NSIS_DISPLAY_NAME "TUVO Calc")
set(CPACK_NSIS_URL_INFO_ABOUT "${PROJECT_HOMEPAGE_URL}")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/tuvocalc.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/tuvocalc.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "TUVOCalc.exe")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The installer's own version resource.
set(CPACK_NSIS_TUVO_VERSION_QUAD "${TUVO_VERSION_QUAD}")

set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# makensis reads its scripts in the builder's locale: under Turkish, for one, its case-insensitive
# keywords no longer match (I and i are no case pair there) and MUI2.nsh fails. The wrapper runs
# it in the C locale, whose UTF-8 form still reads the template's and the paths' UTF-8.
find_program(TUVO_MAKENSIS makensis)
if(TUVO_MAKENSIS)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/makensis.sh CONTENT [[
#!/bin/sh
# makensis in the C locale, whatever the builder's (CPACK_NSIS_EXECUTABLE).
LC_ALL=C.UTF-8 exec "@TUVO_MAKENSIS@" "$@"
]] @ONLY)
    file(CHMOD ${PROJECT_BINARY_DIR}/makensis.sh
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)
    set(CPACK_NSIS_EXECUTABLE ${PROJECT_BINARY_DIR}/makensis.sh)
endif()
# The zip's times in UTC and no builder's uid in it (cmake/CPackNormalize.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackNormalize.cmake)

include(CPack)
