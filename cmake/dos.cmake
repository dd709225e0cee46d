# Builds DOS .COM programs with the host g++ in 16-bit mode: no libc, our
# own start-up file, runtime and linker script (src/platform/dos).
set(DOS_CXX "${CMAKE_CXX_COMPILER}" CACHE FILEPATH "g++ used with -m16 for the DOS build")
set(DOS_FLAGS -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-pic -fno-pie -fno-stack-protector
    -fno-threadsafe-statics -fno-use-cxa-atexit -mpreferred-stack-boundary=2
    -mno-mmx -mno-sse -mgeneral-regs-only -ffunction-sections -fdata-sections -std=gnu++17 -flto
    -Wall -Wextra -DKVX_DOS=1 -DKVX_VERSION="${PROJECT_VERSION}")
# Freestanding: no host header is on the include path, only the compiler's
# own (stddef.h, stdint.h, stdarg.h), so a .COM cannot pick up the host's
# C or C++ library by accident; DOS code declares what it needs from the
# DOS runtime (src/platform/dos/runtime.hpp).
execute_process(COMMAND "${DOS_CXX}" -m16 -print-file-name=include
                OUTPUT_VARIABLE DOS_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
list(APPEND DOS_FLAGS -nostdinc -isystem "${DOS_COMPILER_INCLUDE}")
set(DOS_LINKER_SCRIPT "${PROJECT_SOURCE_DIR}/src/platform/dos/com.ld")
# Linked as ELF, then flattened: ld drops unused sections only when its
# output is ELF, and without that every program carries the whole core.
set(DOS_LINK_FLAGS -m16 -nostdlib -static -fno-pie -no-pie
    -Wl,--gc-sections -Wl,--oformat=elf32-i386 -Wl,-z,noexecstack
    -Wl,--no-warn-rwx-segments -Wl,--build-id=none -Wl,--orphan-handling=error
    -Wl,-T,${DOS_LINKER_SCRIPT})

# add_dos_program(<NAME.COM> SOURCES src... [LIBRARIES lib...]): links the
# program's own sources and the libraries it uses (with what they link)
# with the DOS backend into a flat .COM in ${CMAKE_BINARY_DIR}/dos/. The
# linker script fails the link when the program and its stack do not fit a
# .COM. Every DOS program, test program and benchmark is made by this.
function(add_dos_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBRARIES" ${ARGN})
  # The backend's own files first, then the program's, the libraries' and
  # the portable half of the platform last: the order of the objects is the
  # order of the code in the .COM.
  get_property(backend GLOBAL PROPERTY KVX_SOURCES_kvx_platform_dos)
  get_property(portable GLOBAL PROPERTY KVX_PLATFORM_PORTABLE)
  kvx_library_sources(libs "${name}" ${A_LIBRARIES})
  list(REMOVE_ITEM backend ${portable})
  list(REMOVE_ITEM libs ${portable} ${backend})
  set(own)
  foreach(src ${A_SOURCES})
    get_filename_component(path "${src}" ABSOLUTE)
    list(APPEND own "${path}")
  endforeach()
  set(objs)
  foreach(src ${backend} ${own} ${libs} ${portable})
    kvx_target_object(obj DOS "${DOS_CXX}" FLAGS ${DOS_FLAGS} SOURCE "${src}")
    list(APPEND objs "${obj}")
  endforeach()
  set(out "${CMAKE_BINARY_DIR}/dos/${name}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dos"
    # Optimised as one unit at the link (-flto, so the compile flags come
    # too): calls across files are inlined or given register arguments, and
    # what no caller needs goes.
    COMMAND "${DOS_CXX}" ${DOS_FLAGS} ${DOS_LINK_FLAGS} -Wl,-Map,${out}.map -o "${out}.elf" ${objs}
    COMMAND "${CMAKE_OBJCOPY}" -O binary "${out}.elf" "${out}"
    COMMAND ${CMAKE_COMMAND} -DCOM=${out} -DELF=${out}.elf -DNM=${CMAKE_NM}
            -P "${PROJECT_SOURCE_DIR}/cmake/com_size.cmake"
    DEPENDS ${objs} "${DOS_LINKER_SCRIPT}" "${PROJECT_SOURCE_DIR}/cmake/com_size.cmake"
    COMMENT "DOS link ${name}"
    VERBATIM)
  string(REPLACE "." "_" target "dos_${name}")
  add_custom_target(${target} ALL DEPENDS "${out}")
endfunction()
