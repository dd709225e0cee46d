# Fails when a source includes from a layer above its own, naming the file
# and line: cmake -DROOT=<tree> -P check_layers.cmake
#
# The layers under src/, from the bottom, and what each may include:
#   text                         nothing else
#   platform                     text (the interface and its portable half)
#   platform/dos, platform/sim,
#   platform/mem                 platform, text (never each other)
#   simpc                        platform/sim, platform, text
#   the program's parts          each other, platform, text
#   menucheck                    the parts, platform, text
#   menuscan                     menucheck, the parts, platform, text
# programs/<name> (and bench, demo, tools) may include anything under src/
# and their own folder, never another program's folder. tests/ may include
# everything.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P check_layers.cmake")
endif()

set(parts shell menufile menuscreen launch gfxtext mouse title saver palette)
set(below_text "")
set(below_platform text)
set(below_backend platform text)
set(below_simpc platform/sim platform text)
set(below_part ${parts} platform text)
set(below_menucheck ${parts} platform text)
set(below_menuscan menucheck ${parts} platform text)

# The layer folder of a path relative to ROOT ("src/platform/sim/x.cpp" ->
# "platform/sim", "programs/korvanix-sim/x.cpp" -> "programs/korvanix-sim").
function(folder_of rel out)
  if(rel MATCHES "^src/(platform/(dos|sim|mem))/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^src/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^(programs/[^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^(bench|demo|tools)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(allowed from to out)
  set(ok FALSE)
  if(from STREQUAL to)
    set(ok TRUE)
  elseif(from STREQUAL "text")
    set(list ${below_text})
  elseif(from STREQUAL "platform")
    set(list ${below_platform})
  elseif(from MATCHES "^platform/")
    set(list ${below_backend})
  elseif(from STREQUAL "simpc")
    set(list ${below_simpc})
  elseif(from IN_LIST parts)
    set(list ${below_part})
  elseif(from STREQUAL "menucheck")
    set(list ${below_menucheck})
  elseif(from STREQUAL "menuscan")
    set(list ${below_menuscan})
  elseif(from MATCHES "^(programs/|bench|demo|tools)")
    # Anything of the libraries, nothing of another program.
    if(NOT to MATCHES "^(programs/|bench|demo|tools)")
      set(ok TRUE)
    endif()
  endif()
  if(to IN_LIST list)
    set(ok TRUE)
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/src/*.cpp" "${ROOT}/src/*.hpp" "${ROOT}/src/*.S"
     "${ROOT}/programs/*.cpp" "${ROOT}/programs/*.hpp"
     "${ROOT}/bench/*.cpp" "${ROOT}/bench/*.hpp" "${ROOT}/demo/*.cpp" "${ROOT}/tools/*.cpp"
     "${ROOT}/tools/*.hpp")
list(SORT sources)
set(errors 0)
foreach(rel ${sources})
  folder_of("${rel}" from)
  if(from STREQUAL "")
    continue()
  endif()
  get_filename_component(dir "${ROOT}/${rel}" DIRECTORY)
  file(STRINGS "${ROOT}/${rel}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    # As the compiler looks: beside the file first, then from src/.
    get_filename_component(target "${dir}/${name}" ABSOLUTE)
    if(NOT EXISTS "${target}")
      get_filename_component(target "${ROOT}/src/${name}" ABSOLUTE)
    endif()
    if(NOT EXISTS "${target}")
      continue() # not ours: the compiler reports it
    endif()
    file(RELATIVE_PATH target_rel "${ROOT}" "${target}")
    folder_of("${target_rel}" to)
    if(to STREQUAL "")
      message("${rel}:${n}: error: includes ${name} from outside the layered tree (${target_rel})")
      math(EXPR errors "${errors} + 1")
      continue()
    endif()
    allowed("${from}" "${to}" ok)
    if(NOT ok)
      message("${rel}:${n}: error: ${from} includes ${name} from ${to}, a layer it may not use")
      math(EXPR errors "${errors} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(errors)
  message(FATAL_ERROR "${errors} include(s) against the layers in ${count} files")
endif()
message("layers kept in ${count} files")
