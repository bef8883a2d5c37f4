# The usual hardening of a shipped ELF program: position-independent, fortified C library calls,
# stack protector and stack clash protection, control-flow protection where the CPU has it, and
# relocations read-only after start-up. Included before any target exists, so that it reaches
# every object of the program, the sources Qt generates included (they link none of our
# interface targets). Each flag is checked first: a compiler without it builds without it.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

if(WIN32 OR APPLE)
    message(STATUS "TUVO_HARDENING: only ELF platforms are hardened here")
    return()
endif()

# Position-independent: every object -fPIC, the program linked -pie. Not through the
# POSITION_INDEPENDENT_CODE property, which compiles and links an executable with -fPIE: Qt is
# built with reduced relocations and must be reached from -fPIC code, since code made for an
# executable binds Qt's meta-objects by copy relocation, and its signals then go nowhere (the
# form realises wrongly, or the program crashes). Link-time optimisation makes the code at the
# link, so the link must not ask for -fPIE either; -pie alone still gives a position-independent
# executable.
check_cxx_compiler_flag(-fPIC TUVO_HAVE_FPIC)
check_linker_flag(CXX -pie TUVO_HAVE_PIE)
if(TUVO_HAVE_FPIC AND TUVO_HAVE_PIE)
    add_compile_options(-fPIC)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>)
endif()

# Level 3 where the compiler and C library give it, else 2. -U first: some compilers define a
# level of their own, and a second definition is a warning.
set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles([[
#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error fortify level 3 is not available
#endif
int main() { return 0; }
]] TUVO_HAVE_FORTIFY_SOURCE_3)
unset(CMAKE_REQUIRED_FLAGS)
if(TUVO_HAVE_FORTIFY_SOURCE_3)
    set(tuvo_fortify_level 3)
else()
    set(tuvo_fortify_level 2)
endif()
# The C library warns about fortification without optimisation.
add_compile_options(
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${tuvo_fortify_level}>")

# Control-flow protection is -fcf-protection on x86 (CET) and -mbranch-protection on AArch64
# (BTI and PAC); a compiler for the other architecture rejects the flag, and the check leaves it
# out.
foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection -fcf-protection
        -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "TUVO_HAVE${flag}" have_flag)
    check_cxx_compiler_flag(${flag} ${have_flag})
    if(${have_flag})
        add_compile_options(${flag})
    endif()
endforeach()

foreach(flag IN ITEMS -z,relro -z,now)
    string(MAKE_C_IDENTIFIER "TUVO_HAVE_LINKER${flag}" have_flag)
    check_linker_flag(CXX "LINKER:${flag}" ${have_flag})
    if(${have_flag})
        add_link_options("LINKER:${flag}")
    endif()
endforeach()
