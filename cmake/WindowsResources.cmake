# The Windows resources of TUVOCalc.exe, for whichever window layer it is built with:
#
#   tuvo_windows_resources(<target> [DPI_AWARE <true|false|...>])
#
# compiles resources/windows/TUVOCalc.rc into the executable: the manifest as resource 24/1,
# MAINICON and the version information, the version taken from project(). DPI_AWARE adds the
# manifest's <dpiAware> setting; leave it out for a toolkit that declares its awareness at
# run time itself.
set(TUVO_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources/windows)

function(tuvo_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DPI_AWARE" "")

    foreach(part MAJOR MINOR PATCH TWEAK)
        if("${PROJECT_VERSION_${part}}" STREQUAL "")
            set(TUVO_VERSION_${part} 0)
        else()
            set(TUVO_VERSION_${part} ${PROJECT_VERSION_${part}})
        endif()
    endforeach()
    set(TUVO_VERSION_QUAD
        "${TUVO_VERSION_MAJOR}.${TUVO_VERSION_MINOR}.${TUVO_VERSION_PATCH}.${TUVO_VERSION_TWEAK}")
    set(TUVO_FILE_DESCRIPTION "TUVO Calc")
    set(TUVO_MANIFEST_DESCRIPTION "TUVO Calc: ${PROJECT_DESCRIPTION}")
    set(TUVO_MANIFEST_DPI_AWARE "")
    if(DEFINED arg_DPI_AWARE)
        string(CONCAT TUVO_MANIFEST_DPI_AWARE
            "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
            "    <windowsSettings>\n"
            "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
            "${arg_DPI_AWARE}</dpiAware>\n"
            "    </windowsSettings>\n"
            "  </application>\n")
    endif()

    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    configure_file(${TUVO_WINDOWS_RESOURCE_DIR}/version.h.in ${dir}/version.h @ONLY)
    configure_file(${TUVO_WINDOWS_RESOURCE_DIR}/tuvocalc.manifest.in ${dir}/tuvocalc.manifest
                   @ONLY)

    # An object library, so that the linker keeps the resources although no code refers to them.
    add_library(${target}_resources OBJECT ${TUVO_WINDOWS_RESOURCE_DIR}/TUVOCalc.rc)
    target_include_directories(${target}_resources PRIVATE
        ${dir} ${TUVO_WINDOWS_RESOURCE_DIR}/..)
    # windres reads the included files itself; tell the build about them.
    set_property(SOURCE ${TUVO_WINDOWS_RESOURCE_DIR}/TUVOCalc.rc
                 TARGET_DIRECTORY ${target}_resources APPEND PROPERTY OBJECT_DEPENDS
                 ${dir}/version.h ${dir}/tuvocalc.manifest
                 ${TUVO_WINDOWS_RESOURCE_DIR}/../tuvocalc.ico)
    target_link_libraries(${target} PRIVATE ${target}_resources)
endfunction()
