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

# Precompiled headers: most of a translation unit's time goes to parsing the
# standard library, Qt, JSON and GoogleTest headers, the same in every file of
# a target. Each module and test executable precompiles them once.
option(GLIMRA_PRECOMPILED_HEADERS "Precompile the shared standard, Qt and test headers" ON)
set(GLIMRA_PCH_COMMON
    <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>
    <nlohmann/json.hpp>
    <QByteArray> <QDebug> <QHash> <QList> <QMap> <QObject> <QPointer> <QSharedPointer> <QString>
    <QStringList> <QVariant>
    <QColor> <QFont> <QImage> <QPainter> <QPixmap>)
set(GLIMRA_PCH_WIDGETS <QWidget> <QLabel> <QBoxLayout> <QAbstractButton>)
set(GLIMRA_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# glimra_precompile_headers(<target> [WIDGETS] [TESTS])
function(glimra_precompile_headers target)
    cmake_parse_arguments(P "WIDGETS;TESTS" "" "" ${ARGN})
    if(NOT GLIMRA_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers ${GLIMRA_PCH_COMMON})
    if(P_WIDGETS)
        list(APPEND headers ${GLIMRA_PCH_WIDGETS})
    endif()
    if(P_TESTS)
        list(APPEND headers ${GLIMRA_PCH_TESTS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # GCC 12 loses the system-header mark of code it reads from a precompiled
    # header, so its false -Warray-bounds reports in inlined std::string code
    # (suppressed there otherwise) show in our files. They stay warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-error=array-bounds)
    endif()
    # ccache hashes the precompiled header itself when it preprocesses a file
    # that uses it (the Makefile sets the sloppiness it needs).
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
    endif()
endfunction()

# The tests' own code is compiled with -O1: it checks the same things, and
# optimising GoogleTest and GoogleMock expansions costs about a third of a
# test file's compile time. The code under test keeps the build type's flags.
set(GLIMRA_TEST_OPTIMIZATION "-O1" CACHE STRING "Optimisation flags for the tests' own sources in optimised builds")
