# The Windows resources of TUVOCalc.exe, for whichever window layer it is built with:
#
#   tuvo_windows_resources(<target> [PER_MONITOR_DPI])
#
# compiles resources/windows/TUVOCalc.rc into the executable: the manifest as resource 24/1,
# MAINICON and the version information, the version taken from project(). PER_MONITOR_DPI
# declares per-monitor (v2) DPI awareness, system awareness where Windows has no per-monitor
# v2; leave it out for a toolkit that declares its awareness at run time itself.
#
# The manifest's own identity stays "1.0.0.0" whatever the release: it names the assembly for
# the side-by-side loader, which nothing else reads, and a malformed version there would stop
# the program from starting at all. Explorer shows the version resource, which follows project().
set(TUVO_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources/windows)

# The four numbers Windows versions have, from project(): TUVO_VERSION_QUAD is "1.0.0.0" for 1.0.0.
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        set(TUVO_VERSION_${part} 0)
    else()
        set(TUVO_VERSION_${part} ${PROJECT_VERSION_${part}})
    endif()
endforeach()
set(TUVO_VERSION_QUAD
    "${TUVO_VERSION_MAJOR}.${TUVO_VERSION_MINOR}.${TUVO_VERSION_PATCH}.${TUVO_VERSION_TWEAK}")

function(tuvo_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "PER_MONITOR_DPI" "" "")

    set(TUVO_FILE_DESCRIPTION "TUVO Calc")
    set(TUVO_MANIFEST_DESCRIPTION "TUVO Calc: ${PROJECT_DESCRIPTION}")
    set(TUVO_MANIFEST_DPI_AWARE "")
    if(arg_PER_MONITOR_DPI)
        # Windows before 10 1607 reads only <dpiAware>; later ones take the first value of
        # <dpiAwareness> they know.
        string(CONCAT TUVO_MANIFEST_DPI_AWARE
            "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
            "    <windowsSettings>\n"
            "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
            "true</dpiAware>\n"
            "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
            "PerMonitorV2, System</dpiAwareness>\n"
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
