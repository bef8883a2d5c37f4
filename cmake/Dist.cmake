# The release: `cmake --build <build> --target dist` (what `cmake --workflow --preset dist` runs)
# makes every artifact of a release into <build>/dist, with their SHA256SUMS: the Debian
# package(s), the Windows installer and zip from a cross build of its own in <build>/windows, and
# the source tarball. Included by Packaging.cmake, on Linux, when every target exists.

set(TUVO_DIST_DIR ${PROJECT_BINARY_DIR}/dist)

# Everything a plain build builds, so that CPack finds it all installed.
function(tuvo_all_targets dir out_var)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(all "")
    foreach(target IN LISTS targets)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        get_target_property(type ${target} TYPE)
        if(NOT excluded AND NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND all ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        tuvo_all_targets(${subdir} sub)
        list(APPEND all ${sub})
    endforeach()
    set(${out_var} ${all} PARENT_SCOPE)
endfunction()
tuvo_all_targets(${PROJECT_SOURCE_DIR} tuvo_dist_depends)

add_custom_target(dist
    COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DBINARY_DIR=${PROJECT_BINARY_DIR}
            -DDIST_DIR=${TUVO_DIST_DIR}
            -DEPOCH=${TUVO_SOURCE_DATE_EPOCH}
            -DVERSION=${PROJECT_VERSION}
            -DGENERATOR=${CMAKE_GENERATOR}
            -DCPACK=${CMAKE_CPACK_COMMAND}
            -DWERROR=${TUVO_WERROR}
            -P ${CMAKE_CURRENT_LIST_DIR}/MakeDist.cmake
    DEPENDS ${tuvo_dist_depends}
    USES_TERMINAL
    VERBATIM)
