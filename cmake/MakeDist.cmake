# The dist target's work (cmake/Dist.cmake): every release artifact into DIST_DIR, with their
# SHA256SUMS. Every step gets the build's SOURCE_DATE_EPOCH, so that the Windows build, configured
# here, takes the time stamp of the Linux one even where the builder's environment has none.

set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
set(windows_dir ${BINARY_DIR}/windows)
set(work_dir ${BINARY_DIR}/dist-packages)

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE ${DIST_DIR} ${work_dir})
file(MAKE_DIRECTORY ${DIST_DIR})

# The Debian package, one per CPack component.
run(${CPACK} --config ${BINARY_DIR}/CPackConfig.cmake -B ${work_dir}/linux)
file(GLOB debs ${work_dir}/linux/*.deb)
if(NOT debs)
    message(FATAL_ERROR "CPack made no Debian package in ${work_dir}/linux")
endif()

# The Windows program, its installer and its zip: the same build as the mingw preset's, without
# its tests.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${windows_dir} -G ${GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
    -DTUVO_BUILD_QT=OFF -DTUVO_BUILD_WIN32=ON -DBUILD_TESTING=OFF -DTUVO_WERROR=${WERROR})
run(${CMAKE_COMMAND} --build ${windows_dir})
run(${CPACK} --config ${windows_dir}/CPackConfig.cmake -B ${work_dir}/windows)
file(GLOB windows_packages ${work_dir}/windows/*.exe ${work_dir}/windows/*.zip)
list(LENGTH windows_packages count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "CPack made '${windows_packages}', not an installer and a zip")
endif()

run(${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${DIST_DIR}/tuvocalc-${VERSION}.tar.xz
    -DTOP=tuvocalc-${VERSION} -DEPOCH=${EPOCH} -P ${CMAKE_CURRENT_LIST_DIR}/SourceTarball.cmake)

file(COPY ${debs} ${windows_packages} DESTINATION ${DIST_DIR})

# In the format `sha256sum --check` reads, names in bytewise order.
file(GLOB artifacts RELATIVE ${DIST_DIR} ${DIST_DIR}/*)
list(SORT artifacts)
set(sums "")
foreach(artifact IN LISTS artifacts)
    file(SHA256 ${DIST_DIR}/${artifact} sum)
    string(APPEND sums "${sum}  ${artifact}\n")
endforeach()
file(WRITE ${DIST_DIR}/SHA256SUMS "${sums}")
message(STATUS "The release is in ${DIST_DIR}:\n${sums}")
