# Libraries of the layered tree. Each folder under src/ declares its
# library once with kvx_library; the host build makes a CMake target of it,
# and the DOS and WebAssembly builds, which compile with their own compilers
# through custom commands, take the same source list from it
# (kvx_library_sources).
#
# kvx_library(NAME [HOSTED | HOST_ONLY | TARGET_ONLY] [OBJECT] SOURCES src...
#             [LINK lib...] [HOST_LINK lib...])
#   HOSTED       uses the C++ library: the host and WebAssembly, not DOS
#   HOST_ONLY    uses the host's files or libraries (POSIX, zlib, libpng):
#                the host only
#   TARGET_ONLY  no host target (the DOS backend)
#   OBJECT       an object library, gathered into a larger one (a layer
#                whose folders call each other)
#   LINK         libraries of the layers below whose sources come along
#   HOST_LINK    host-only link items (zlib, libpng)
function(kvx_library name)
  cmake_parse_arguments(A "HOSTED;HOST_ONLY;TARGET_ONLY;OBJECT" "" "SOURCES;LINK;HOST_LINK" ${ARGN})
  set(abs)
  foreach(src ${A_SOURCES})
    get_filename_component(path "${src}" ABSOLUTE)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${name}: no source ${path}")
    endif()
    list(APPEND abs "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY KVX_SOURCES_${name} "${abs}")
  set_property(GLOBAL PROPERTY KVX_LINK_${name} "${A_LINK}")
  set(kind portable)
  if(A_HOSTED)
    set(kind hosted)
  elseif(A_HOST_ONLY)
    set(kind host)
  endif()
  set_property(GLOBAL PROPERTY KVX_KIND_${name} ${kind})
  if(A_TARGET_ONLY)
    return()
  endif()
  if(A_OBJECT)
    add_library(${name} OBJECT ${abs})
  else()
    add_library(${name} STATIC ${abs})
  endif()
  kvx_host_flags(${name})
  if(A_LINK OR A_HOST_LINK)
    target_link_libraries(${name} PUBLIC ${A_LINK} ${A_HOST_LINK})
  endif()
endfunction()

# kvx_gather(NAME PARTS lib... [LINK lib...] [HOST_LINK lib...]): one static
# library of object libraries (a layer whose folders call each other, so
# that no link order matters).
function(kvx_gather name)
  cmake_parse_arguments(A "" "" "PARTS;LINK;HOST_LINK" ${ARGN})
  set(objects)
  set(all)
  foreach(part ${A_PARTS})
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
    get_property(srcs GLOBAL PROPERTY KVX_SOURCES_${part})
    list(APPEND all ${srcs})
  endforeach()
  set_property(GLOBAL PROPERTY KVX_SOURCES_${name} "${all}")
  set_property(GLOBAL PROPERTY KVX_LINK_${name} "${A_LINK}")
  set_property(GLOBAL PROPERTY KVX_KIND_${name} portable)
  add_library(${name} STATIC ${objects})
  kvx_host_flags(${name})
  target_link_libraries(${name} PUBLIC ${A_LINK} ${A_HOST_LINK})
endfunction()

# The host compiler's flags for a target of ours.
function(kvx_host_flags target)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${target} PUBLIC ${HOST_WARNINGS} ${SANITIZE_FLAGS})
  target_compile_definitions(${target} PUBLIC KVX_VERSION="${PROJECT_VERSION}")
  target_link_options(${target} PUBLIC ${SANITIZE_FLAGS})
endfunction()

# kvx_library_sources(OUT FOR lib...): the sources of the libraries and of
# everything they link, each once, in layer order from the top. FOR names
# the program asking: a .COM takes only portable code, a WebAssembly module
# hosted code too, and neither what needs the host.
function(kvx_library_sources out for)
  set(result)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_property(known GLOBAL PROPERTY KVX_SOURCES_${lib} SET)
    if(NOT known)
      message(FATAL_ERROR "${for}: no library ${lib}")
    endif()
    get_property(kind GLOBAL PROPERTY KVX_KIND_${lib})
    if(kind STREQUAL "host" OR (kind STREQUAL "hosted" AND for MATCHES "\\.COM$"))
      message(FATAL_ERROR "${for}: ${lib} needs the host's C++ library or files")
    endif()
    get_property(srcs GLOBAL PROPERTY KVX_SOURCES_${lib})
    get_property(links GLOBAL PROPERTY KVX_LINK_${lib})
    list(APPEND result ${srcs})
    list(APPEND queue ${links})
  endwhile()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# kvx_target_object(OUT KIND COMPILER FLAGS... SOURCE src): the object of
# one source for a target the host compiler does not build (KIND "DOS" or
# "WebAssembly"), made once under build/<kind>-obj/ however many programs
# take it, with its header dependencies.
function(kvx_target_object out kind compiler)
  cmake_parse_arguments(A "" "SOURCE" "FLAGS" ${ARGN})
  get_filename_component(abs "${A_SOURCE}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
  string(TOLOWER "${kind}" dir_kind)
  set(obj "${CMAKE_BINARY_DIR}/${dir_kind}-obj/${rel}.o")
  get_property(done GLOBAL PROPERTY "KVX_OBJ_${kind}_${rel}")
  if(NOT done)
    set_property(GLOBAL PROPERTY "KVX_OBJ_${kind}_${rel}" 1)
    get_filename_component(dir "${obj}" DIRECTORY)
    add_custom_command(OUTPUT "${obj}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND "${compiler}" ${A_FLAGS} -I "${PROJECT_SOURCE_DIR}/src"
              -MD -MF "${obj}.d" -c "${abs}" -o "${obj}"
      DEPENDS "${abs}"
      DEPFILE "${obj}.d"
      COMMENT "${kind} ${rel}"
      VERBATIM)
  endif()
  set(${out} "${obj}" PARENT_SCOPE)
endfunction()
