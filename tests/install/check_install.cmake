cmake_minimum_required(VERSION 3.20)
# `cmake --install` into a scratch prefix: exactly the expected files, the
# DOS programs as built, and the installed checker answering --version.
# -DBUILD=the build tree -DPREFIX=a scratch folder -DEXPECTED=a;b;...
# (paths under the prefix) -DVERSION=the project's version.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT found)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${found}\nexpected:\n  ${expected}")
endif()
foreach(file IN LISTS expected)
  if(file MATCHES "^share/korvanix/dos/(.*)$")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${PREFIX}/${file}"
                            "${BUILD}/dos/${CMAKE_MATCH_1}" RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${file} is not the ${CMAKE_MATCH_1} the build made")
    endif()
  endif()
endforeach()
if("bin/korvanix-check" IN_LIST expected)
  execute_process(COMMAND "${PREFIX}/bin/korvanix-check" --version OUTPUT_VARIABLE said
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "korvanix-check ${VERSION}\n")
    message(FATAL_ERROR "installed korvanix-check --version: ${status} \"${said}\"")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
