# Cross build for 64-bit Windows with Debian's mingw-w64. The -posix compilers use the POSIX
# thread model; the default win32 model lacks std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TUVO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TUVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TUVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TUVO_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw sysroot only; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${TUVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static, so that nothing but Windows' own DLLs is needed beside an executable
# (no libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# try_run, CTest and GoogleTest's test discovery run Windows programs through Wine.
find_program(TUVO_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TUVO_WINE})
