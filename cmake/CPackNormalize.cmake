# Run by CPack after it has made its packages (CPACK_POST_BUILD_SCRIPTS), for what CPack has no
# setting for: the members of a .deb's ar archive take their modes from the builder's umask, and
# a zip keeps its times as local time and the builder's uid and gid in its Unix extra field.
# strip-nondeterminism sets these to fixed values: modes 644 or 755, owner 0, the times of
# SOURCE_DATE_EPOCH in UTC.
find_program(TUVO_STRIP_NONDETERMINISM strip-nondeterminism)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        set(type ar)
    elseif(package MATCHES "\\.zip$")
        set(type zip)
    else()
        continue()
    endif()
    if(NOT TUVO_STRIP_NONDETERMINISM)
        message(WARNING "strip-nondeterminism is not installed: ${package} keeps this "
                        "builder's umask, time zone and user")
        continue()
    endif()
    # The ar normalizer is off by default, as it is meant for static libraries.
    execute_process(
        COMMAND ${TUVO_STRIP_NONDETERMINISM} --normalizers=+ar --type ${type}
                --timestamp $ENV{SOURCE_DATE_EPOCH} ${package}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
