# Checks that a shipped Windows library carries no debug sections.
#   cmake -DLIBRARY=<file> -DTOOL=<objdump> -P check_sections.cmake
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "missing library: ${LIBRARY}")
endif()
execute_process(COMMAND ${TOOL} -h ${LIBRARY} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}")
endif()
# Section lines: "<index> <name> <size> ..."
string(REGEX MATCHALL "\n *[0-9]+ +\\.debug[^ \t\n]*" _debug "${_out}")
if(_debug)
  string(REGEX REPLACE "\n *[0-9]+ +" "" _names "${_debug}")
  message(FATAL_ERROR "debug sections in ${LIBRARY}: ${_names}")
endif()
file(SIZE "${LIBRARY}" _size)
message(STATUS "${LIBRARY}: ${_size} bytes, no debug sections")
