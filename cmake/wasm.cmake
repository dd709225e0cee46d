# Builds WebAssembly modules with clang++ for wasm32-wasi: hosted C++17
# (wasi-libc, libc++) without exceptions, as a reactor, so that JavaScript
# calls the exports with no main and no WASI import it does not need. The
# sources come from the libraries' lists (kvx_library_sources), compiled
# through custom commands as the DOS build does.
option(KVX_WASM "Build the WebAssembly module when clang++ can target wasm32-wasi" ON)
set(WASM_CXX "" CACHE FILEPATH "clang++ used with --target=wasm32-wasi (found when empty)")
set(WASM_FLAGS --target=wasm32-wasi -Os -std=c++17 -fno-exceptions -fno-rtti
    -ffunction-sections -fdata-sections -Wall -Wextra -DKVX_WASM=1
    -DKVX_VERSION="${PROJECT_VERSION}")
# A 256 KiB stack, four times the linker's default: the program's state
# record (8 KiB) is built on it at every start and the checker keeps its
# texts there. It costs memory, not bytes of the module.
set(WASM_LINK_FLAGS --target=wasm32-wasi -mexec-model=reactor -Wl,--gc-sections
    -Wl,--strip-all -Wl,-z,stack-size=262144)
# The module must stay small enough for a page to fetch at once.
set(WASM_MAX_BYTES 300000)

set(KVX_WASM_BUILT OFF)
if(KVX_WASM)
  if(NOT WASM_CXX)
    find_program(WASM_CLANG NAMES clang++ clang++-14)
    set(WASM_CXX "${WASM_CLANG}")
  endif()
  # A file that needs the compiler, the sysroot and libc++ alike.
  set(probe "${CMAKE_BINARY_DIR}/wasm-probe")
  file(WRITE "${probe}/probe.cpp" "#include <string>\n__attribute__((export_name(\"probe\"))) "
                                   "int probe() { return int(std::string(\"kvx\").size()); }\n")
  set(why "")
  if(NOT WASM_CXX)
    set(why "no clang++")
  else()
    execute_process(COMMAND "${WASM_CXX}" ${WASM_FLAGS} ${WASM_LINK_FLAGS} "${probe}/probe.cpp"
                            -o "${probe}/probe.wasm"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      string(REGEX MATCH "[^\n]*error[^\n]*" first "${err}")
      set(why "${WASM_CXX} cannot build for wasm32-wasi (${first})")
    endif()
  endif()
  if(why)
    message(STATUS "WebAssembly module not built: ${why}; tools/install-deps.sh installs "
                   "clang, wasi-libc and libc++ for wasm32")
  else()
    set(KVX_WASM_BUILT ON)
  endif()
else()
  message(STATUS "WebAssembly module not built: KVX_WASM is OFF")
endif()

# add_wasm_module(<name.wasm> TARGET <target> SOURCES src... LIBRARIES lib...):
# the program's own sources and the libraries it uses (with what they link;
# the backend is one of them) into ${CMAKE_BINARY_DIR}/wasm/<name.wasm>,
# made by the default build as <target>. The link fails when the module
# outgrows WASM_MAX_BYTES.
function(add_wasm_module name)
  cmake_parse_arguments(A "" "TARGET" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT KVX_WASM_BUILT)
    return()
  endif()
  kvx_library_sources(libs "${name}" ${A_LIBRARIES})
  set(objs)
  foreach(src ${A_SOURCES} ${libs})
    get_filename_component(path "${src}" ABSOLUTE)
    kvx_target_object(obj WebAssembly "${WASM_CXX}" FLAGS ${WASM_FLAGS} SOURCE "${path}")
    list(APPEND objs "${obj}")
  endforeach()
  set(out "${CMAKE_BINARY_DIR}/wasm/${name}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/wasm"
    COMMAND "${WASM_CXX}" ${WASM_LINK_FLAGS} -o "${out}" ${objs}
    COMMAND ${CMAKE_COMMAND} -DWASM=${out} -DMAX=${WASM_MAX_BYTES}
            -P "${PROJECT_SOURCE_DIR}/cmake/wasm_size.cmake"
    DEPENDS ${objs} "${PROJECT_SOURCE_DIR}/cmake/wasm_size.cmake"
    COMMENT "WebAssembly link ${name}"
    VERBATIM)
  add_custom_target(${A_TARGET} ALL DEPENDS "${out}")
endfunction()
