# The one time stamp every release artifact carries: TUVO_SOURCE_DATE_EPOCH, in seconds since
# 1970. A builder's SOURCE_DATE_EPOCH wins; without it, the release date of CHANGELOG.md's top
# section, midnight UTC. The changelog and not the last commit: a build from the source tarball,
# which has no git, then makes the same bytes as a build from the checkout.
#
# The build passes it on to the tools that read SOURCE_DATE_EPOCH (the Windows linker's PE time
# stamp, CPack's archive times), so that a plain build is as reproducible as a packager's.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TUVO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT TUVO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${TUVO_SOURCE_DATE_EPOCH}', not a number of seconds")
    endif()
else()
    file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md tuvo_release_line
         REGEX "^## [^ ]+ \\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\)$" LIMIT_COUNT 1)
    if(NOT tuvo_release_line MATCHES "\\(([0-9]+)-0?([0-9]+)-0?([0-9]+)\\)$")
        message(FATAL_ERROR "CHANGELOG.md has no release section '## <version> (<YYYY-MM-DD>)'")
    endif()
    # Days since 1970-01-01 of a date in the proleptic Gregorian calendar, counted in years that
    # begin in March so that the leap day comes last.
    set(y ${CMAKE_MATCH_1})
    set(m ${CMAKE_MATCH_2})
    set(d ${CMAKE_MATCH_3})
    if(m LESS_EQUAL 2)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR yoe "${y} - ${era} * 400")
    math(EXPR mp "(${m} + 9) % 12")
    math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR days "${era} * 146097 + ${doe} - 719468")
    math(EXPR TUVO_SOURCE_DATE_EPOCH "${days} * 86400")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
endif()

# CPack reads this file in its own process, before any generator runs.
set(TUVO_CPACK_PROJECT_CONFIG ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${TUVO_CPACK_PROJECT_CONFIG} CONTENT [[
# Written by the configure: what every CPack generator of this build needs.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "@TUVO_SOURCE_DATE_EPOCH@")
endif()
# The Debian package installs under /usr; the source package keeps the checkout's own layout.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${TUVO_CPACK_PROJECT_CONFIG})

# GNU ld stamps a PE file with SOURCE_DATE_EPOCH where it is set, else with the time of the link.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND NOT MSVC AND NOT DEFINED CMAKE_CXX_LINKER_LAUNCHER)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TUVO_SOURCE_DATE_EPOCH})
endif()

# Commands the build runs itself read it too: rcc stamps each resource with SOURCE_DATE_EPOCH
# where it is set, else with its file's modification time, which is the time of the checkout.
get_property(tuvo_custom_launcher GLOBAL PROPERTY RULE_LAUNCH_CUSTOM)
if(NOT tuvo_custom_launcher)
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
        "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TUVO_SOURCE_DATE_EPOCH}")
endif()
