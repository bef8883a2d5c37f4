# The source tarball: exactly the files git tracks, as they are in the working tree, under one
# top folder, with the same bytes wherever the checkout lives and whoever makes it.
#
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<name>.tar.xz -DTOP=<folder> -DEPOCH=<seconds>
#         -P SourceTarball.cmake
#
# git names the files, so that no build tree of any name and nothing untracked gets in; GNU tar
# gives them fixed owners, modes and times, in git's order, which is bytewise and so the same in
# every locale; xz compresses in one thread, whose output does not depend on the machine.

foreach(var SOURCE_DIR OUTPUT TOP EPOCH)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "SourceTarball.cmake needs -D${var}=...")
    endif()
endforeach()

find_program(TUVO_GIT git)
find_program(TUVO_TAR NAMES gtar tar)
find_program(TUVO_XZ xz)
foreach(tool TUVO_GIT TUVO_TAR TUVO_XZ)
    if(NOT ${tool})
        message(FATAL_ERROR "the source tarball needs ${tool}, which is not on the PATH")
    endif()
endforeach()

execute_process(COMMAND ${TUVO_GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE toplevel OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
file(REAL_PATH "${SOURCE_DIR}" source_real)
if(toplevel)
    file(REAL_PATH "${toplevel}" toplevel)
endif()
if(NOT result EQUAL 0 OR NOT toplevel STREQUAL source_real)
    message(FATAL_ERROR "the source tarball is made from a git checkout; ${SOURCE_DIR} is none")
endif()

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
set(list ${OUTPUT}.files)
execute_process(COMMAND ${TUVO_GIT} -C ${SOURCE_DIR} ls-files -z
    OUTPUT_FILE ${list} COMMAND_ERROR_IS_FATAL ANY)

execute_process(
    COMMAND ${TUVO_TAR} --create --format=gnu --null --no-recursion --files-from=${list}
            --owner=0 --group=0 --numeric-owner --mode=a+rX,u+w,go-w --mtime=@${EPOCH}
            --transform=s,^,${TOP}/,S
    COMMAND ${TUVO_XZ} -9 --threads=1 --stdout
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_FILE ${OUTPUT}.part
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUTPUT}.part ${OUTPUT})
file(REMOVE ${list})
