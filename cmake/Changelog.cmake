# Reads the project's CHANGELOG.md and writes it in the Debian changelog format:
#
#   tuvo_debian_changelog(<CHANGELOG.md> <output> <package> <maintainer> <release-date-var>)
#
# Each "## <version> (<YYYY-MM-DD>)" section becomes one entry, each "- " item (with its
# indented continuation lines) one "  * " item, wrapped at 78 columns. The top section must name
# PROJECT_VERSION: the package, the metainfo and the changelog then cannot disagree. The top
# section's date is returned in <release-date-var>.

# "Tue, 22 Dec 2026 00:00:00 +0000" for 2026-12-22: the date line of a Debian entry, as date(1)
# writes it in RFC 5322's form, which is the same in every locale.
find_program(TUVO_DATE date REQUIRED)
function(tuvo_rfc2822_date iso out_var)
    if(NOT iso MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
        message(FATAL_ERROR "'${iso}' is no date of the form YYYY-MM-DD")
    endif()
    execute_process(COMMAND ${TUVO_DATE} --utc --rfc-email --date=${iso}
        OUTPUT_VARIABLE date ERROR_VARIABLE error RESULT_VARIABLE failed
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "'${iso}' is no date: ${error}")
    endif()
    set(${out_var} "${date}" PARENT_SCOPE)
endfunction()

# Appends the words of the item gathered so far, if there is one, to `text` as "  * " and "    "
# lines of at most 78 columns, and empties `item`.
function(tuvo_flush_item item_var text_var)
    if("${${item_var}}" STREQUAL "")
        return()
    endif()
    set(text "${${text_var}}")
    string(REGEX REPLACE "[ \t]+" ";" words "${${item_var}}")
    set(line "  *")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(length GREATER 78 AND NOT line MATCHES "^ +\\*?$")
            string(APPEND text "${line}\n")
            set(line "   ")
        endif()
        string(APPEND line " ${word}")
    endforeach()
    string(APPEND text "${line}\n")
    set(${text_var} "${text}" PARENT_SCOPE)
    set(${item_var} "" PARENT_SCOPE)
endfunction()

function(tuvo_debian_changelog source output package maintainer date_var)
    file(READ "${source}" content)
    # One list element a line; a ";" in the text stands in for itself until the file is written,
    # so that no list splits at it.
    string(ASCII 31 semicolon)
    string(REPLACE ";" "${semicolon}" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")

    set(debian "")
    set(version "")
    set(item "")
    set(first_version "")
    set(first_date "")
    set(entry_end "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
            tuvo_flush_item(item debian)
            string(APPEND debian "${entry_end}")
            set(version ${CMAKE_MATCH_1})
            set(iso_date ${CMAKE_MATCH_2})
            tuvo_rfc2822_date(${iso_date} date)
            if(first_version STREQUAL "")
                set(first_version ${version})
                set(first_date ${iso_date})
            else()
                string(APPEND debian "\n")
            endif()
            string(APPEND debian "${package} (${version}) unstable; urgency=medium\n\n")
            set(entry_end "\n -- ${maintainer}  ${date}\n")
        elseif(version STREQUAL "")
            # The preamble before the first release.
        elseif(line MATCHES "^- (.*)$")
            tuvo_flush_item(item debian)
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "${source}: cannot read this line of release ${version}:\n${line}")
        endif()
    endforeach()
    tuvo_flush_item(item debian)
    string(APPEND debian "${entry_end}")

    if(NOT first_version STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${source} begins with release '${first_version}', but the project "
                            "version is ${PROJECT_VERSION}: add a section for it")
    endif()
    string(REPLACE "${semicolon}" ";" debian "${debian}")
    file(WRITE "${output}" "${debian}")
    set(${date_var} ${first_date} PARENT_SCOPE)
endfunction()
