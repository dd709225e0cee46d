# The layering check must find each include planted against the layers in
# tests/layering/planted, with its file and line, and fail.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${PLANTED} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
    "programs/one/main.cpp:1: error: programs/one includes ../two/two.hpp from programs/two"
    "src/platform/dos/uses_part.cpp:2: error: platform/dos includes shell/state.hpp from shell"
    "src/shell/uses_above.cpp:1: error: shell includes menucheck/check.hpp from menucheck"
    "src/shell/uses_above.cpp:2: error: shell includes platform/sim/machine.hpp from platform/sim"
    "4 include\\(s\\) against the layers")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with planted upward includes:\n${out}")
endif()
foreach(line ${expected})
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "missing: ${line}\nthe check said:\n${out}")
  endif()
endforeach()
message("all four planted includes found")
