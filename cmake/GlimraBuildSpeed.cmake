# Build speed: a compiler cache, a fast linker and light debug information.
# Each piece is used only when its tool is installed, so a packager's plain
# configure works without them.

# ccache, unless the caller chose a launcher. The Makefile sets CCACHE_BASEDIR
# to the source root and leaves the folder out of the hash, so a fresh clone
# elsewhere (as CI makes) reuses the objects of an earlier build.
find_program(GLIMRA_CCACHE ccache)
if(GLIMRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER ${GLIMRA_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${GLIMRA_CCACHE})
endif()

# mold links the test and benchmark executables several times faster than
# ld.bfd. The programs and their modules keep the default linker: their
# --as-needed lists of libraries are what the layering tests check.
set(GLIMRA_FAST_LINK_OPTIONS)
find_program(GLIMRA_MOLD mold)
if(GLIMRA_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
    set(GLIMRA_FAST_LINK_OPTIONS -fuse-ld=mold)
endif()

# Line tables and function names are enough for backtraces and sanitizer
# reports; full debug information doubles the link time of the tests.
option(GLIMRA_LIGHT_DEBUG_INFO "Build RelWithDebInfo with -g1" ON)
if(GLIMRA_LIGHT_DEBUG_INFO)
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
endif()

# The tests' own code is compiled with -O1: it checks the same things, and
# a test file full of GoogleTest and GoogleMock expansions compiles about a
# seventh faster than at -O2. The code under test keeps the build type's flags.
set(GLIMRA_TEST_OPTIMIZATION "-O1" CACHE STRING "Optimisation flags for the tests' own sources in optimised builds")
