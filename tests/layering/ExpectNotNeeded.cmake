# cmake -DREADELF=... -DBINARY=... -DLIBRARY=<regex> -DCONTROL=<regex> -P ExpectNotNeeded.cmake
# Fails when the executable's dynamic section names a library matching
# LIBRARY. CONTROL must match one that is needed, so an unreadable or empty
# listing cannot pass.
execute_process(COMMAND ${READELF} -d ${BINARY} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${BINARY}:\n${output}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${output}")
if(NOT needed MATCHES "${CONTROL}")
    message(FATAL_ERROR "${BINARY} needs no library matching ${CONTROL}; the listing is not what was expected:\n${output}")
endif()
if(needed MATCHES "${LIBRARY}")
    message(FATAL_ERROR "${BINARY} needs ${CMAKE_MATCH_0}:\n${needed}")
endif()
