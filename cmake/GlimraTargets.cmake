# Shared helpers for the module and test targets.

# Development and CI builds (the Makefile) stop at the first warning; a plain
# configure, as packagers run it, only reports them.
option(GLIMRA_WERROR "Treat compiler warnings in our code as errors" OFF)
set(GLIMRA_WARNINGS -Wall -Wextra)
if(GLIMRA_WERROR)
    list(APPEND GLIMRA_WARNINGS -Werror)
endif()

# AUTOMOC reruns only when one of the files it scanned changes, so a Q_OBJECT
# header or a "*.moc" include added beside unchanged files would go without
# moc. The generated header this names, scanned with the rest, lists the
# target's files and is rewritten only when the glob finds another set.
function(glimra_file_listing out name)
    set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}Files.hpp)
    list(JOIN ARGN "\n// " listed)
    file(CONFIGURE OUTPUT ${listing} CONTENT "// The files of ${name}:\n// ${listed}\n")
    set(${out} ${listing} PARENT_SCOPE)
endfunction()

# glimra_module(<name> [NO_WIDGETS] [EXCLUDE <regex>] [DEPS ...] [PRIVATE_DEPS ...])
# A static library built from every source under src/<name>/ but main.cpp and
# the files whose path matches EXCLUDE. In a NO_WIDGETS module a Qt Widgets
# include is a compile error: <QWidget> and the like are not on its include
# path, and the first directory searched holds a stand-in for the header every
# QtWidgets/... header includes, which stops the build.
function(glimra_module name)
    cmake_parse_arguments(M "NO_WIDGETS" "EXCLUDE" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp
        ${CMAKE_SOURCE_DIR}/src/${name}/*.hpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(M_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${M_EXCLUDE}")
    endif()
    # Nothing built here yet: one empty source keeps the module a real library,
    # compiled with its own flags and linked like the others. Once real
    # sources come it goes, which also makes AUTOMOC look at them.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}Placeholder.cpp)
    if(sources)
        file(REMOVE ${placeholder})
    else()
        file(CONFIGURE OUTPUT ${placeholder} CONTENT "// ${name} has no sources yet.\n")
        set(sources ${placeholder})
    endif()
    glimra_file_listing(listing ${name} ${sources})
    add_library(${name} STATIC ${sources} ${listing})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${GLIMRA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    if(M_NO_WIDGETS)
        target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/widget-free)
        set_property(GLOBAL APPEND PROPERTY GLIMRA_WIDGET_FREE_MODULES ${name})
    endif()
endfunction()

# glimra_shared_module(<target> SOURCES ... LIBS ... EXPORTS ...)
# A shared object in lib/glimra/ of the build tree, loaded with dlopen on first
# use (platform::SharedModule): it exports the EXPORTS functions alone (a
# version script also hides the standard library's template instances), keeps
# the symbols of our static libraries to itself, names only the shared
# libraries it uses, and an unresolved symbol stops its link. Every program
# and test depends on it through GlimraResources, so it is there when they run.
function(glimra_shared_module target)
    cmake_parse_arguments(S "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
    list(JOIN S_EXPORTS "; " exported)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global: ${exported};\n  local: *;\n};\n")
    add_library(${target} MODULE ${S_SOURCES})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        AUTOMOC OFF
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/glimra)
    target_compile_options(${target} PRIVATE ${GLIMRA_WARNINGS})
    target_link_libraries(${target} PRIVATE ${S_LIBS})
    target_link_options(${target} PRIVATE LINKER:--as-needed LINKER:--exclude-libs,ALL LINKER:-z,defs
        LINKER:--version-script=${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    add_dependencies(GlimraResources ${target})
    install(TARGETS ${target} LIBRARY DESTINATION lib/glimra)
endfunction()

# glimra_test(<target> LABEL <label> SOURCES ... LIBS ...)
# One GoogleTest executable; every test in it becomes a CTest entry with the label.
function(glimra_test target)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_SOURCES)
        return()
    endif()
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    glimra_file_listing(listing ${target} ${T_SOURCES})
    add_executable(${target} ${T_SOURCES} ${listing})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${target} PRIVATE ${GLIMRA_WARNINGS}
        $<$<NOT:$<CONFIG:Debug>>:${GLIMRA_TEST_OPTIMIZATION}>)
    target_link_libraries(${target} PRIVATE ${T_LIBS} GlimraTestSupport)
    target_link_options(${target} PRIVATE ${GLIMRA_FAST_LINK_OPTIONS})
    add_dependencies(${target} GlimraResources)
    if(NOT T_LABEL STREQUAL "x11")
        set(platform offscreen)
    else()
        set(platform xcb)
    endif()
    # The trees' paths come from a generated header (GlimraTestPaths.hpp), so
    # a command line names no absolute path and a clone elsewhere reuses the
    # compiler cache.
    target_compile_definitions(${target} PRIVATE GLIMRA_TEST_QPA="${platform}")
    # Tests on the shared X display (selections, key grabs, keyboard state,
    # real-time recordings) run one at a time and alone, so neither another
    # client nor a busy machine disturbs them; the rest run in parallel.
    set(lock)
    if(T_LABEL STREQUAL "x11")
        set(lock RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} ${lock})
endfunction()

# glimra_module_tests(<module> LIBS ...)
# tests/<module>/**/*Test.cpp become <module>Tests (label unit);
# files ending in X11Test.cpp become <module>X11Tests (label x11);
# MediaTest.cpp, NetTest.cpp and SlowTest.cpp likewise.
function(glimra_module_tests module)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Fixture.cpp)
    set(unit ${all})
    foreach(kind X11 Media Net Slow)
        string(TOLOWER ${kind} label)
        set(picked ${all})
        list(FILTER picked INCLUDE REGEX "${kind}Test\\.cpp$")
        list(FILTER unit EXCLUDE REGEX "${kind}Test\\.cpp$")
        if(picked)
            glimra_test(${module}${kind}Tests LABEL ${label} SOURCES ${picked} ${helpers} LIBS ${T_LIBS})
        endif()
    endforeach()
    if(unit)
        glimra_test(${module}Tests LABEL unit SOURCES ${unit} ${helpers} LIBS ${T_LIBS})
    endif()
endfunction()
