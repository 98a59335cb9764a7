# Sanitizer builds (make asan). GLIMRA_SANITIZE names the sanitizers as
# -fsanitize takes them ("address,undefined"); every program links their
# runtime. GLIMRA_SANITIZE_TARGETS lists the targets whose code is
# instrumented (all when empty): the others compile exactly as in the normal
# build, so the compiler cache serves them. A finding stops the test.
set(GLIMRA_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
set(GLIMRA_SANITIZE_TARGETS "" CACHE STRING "Targets to instrument (all when empty)")
if(GLIMRA_SANITIZE)
    set(GLIMRA_SANITIZE_FLAGS -fsanitize=${GLIMRA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${GLIMRA_SANITIZE})
    if(GLIMRA_SANITIZE_TARGETS)
        # Runs once every target exists.
        function(glimra_sanitize_targets)
            foreach(target IN LISTS GLIMRA_SANITIZE_TARGETS)
                target_compile_options(${target} PRIVATE ${GLIMRA_SANITIZE_FLAGS})
            endforeach()
        endfunction()
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL glimra_sanitize_targets)
    else()
        add_compile_options(${GLIMRA_SANITIZE_FLAGS})
    endif()
endif()
