# cmake -DBUILD_DIR=... -DTARGET=... [-DEXPECT_ERROR=<regex>] -P ExpectBuild.cmake
# Builds one target of the tree. Without EXPECT_ERROR the build must succeed;
# with it, the build must fail and its output must match the regex, so a
# failure for some other reason does not count.
execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT DEFINED EXPECT_ERROR)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TARGET} should build but does not:\n${output}")
    endif()
    return()
endif()
if(status EQUAL 0)
    message(FATAL_ERROR "${TARGET} builds; expected it to fail with \"${EXPECT_ERROR}\"")
endif()
if(NOT output MATCHES "${EXPECT_ERROR}")
    message(FATAL_ERROR "${TARGET} fails, but not with \"${EXPECT_ERROR}\":\n${output}")
endif()
message(STATUS "${TARGET} fails as expected")
