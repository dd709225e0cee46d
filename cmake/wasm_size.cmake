# Prints a WebAssembly module's size against its limit, and fails (removing
# the module, so that the next build links again) when it is over.
# Called by the link step: cmake -DWASM=... -DMAX=... -P wasm_size.cmake
file(SIZE "${WASM}" bytes)
get_filename_component(name "${WASM}" NAME)
math(EXPR headroom "${MAX} - ${bytes}")
if(headroom LESS 0)
  file(REMOVE "${WASM}")
  message(FATAL_ERROR "${name}: ${bytes} bytes, over the limit of ${MAX}")
endif()
message(STATUS "${name}: ${bytes} bytes of ${MAX}, ${headroom} to spare")
