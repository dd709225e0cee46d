# Builds DOS .COM programs with the host g++ in 16-bit mode: no libc, our
# own start-up file, runtime and linker script (src/platform/dos).
set(DOS_CXX "${CMAKE_CXX_COMPILER}" CACHE FILEPATH "g++ used with -m16 for the DOS build")
set(DOS_FLAGS -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-pic -fno-pie -fno-stack-protector
    -fno-threadsafe-statics -fno-use-cxa-atexit -mpreferred-stack-boundary=2
    -mno-mmx -mno-sse -mgeneral-regs-only -ffunction-sections -fdata-sections -std=gnu++17 -flto
    -Wall -Wextra -DKVX_DOS=1 -DKVX_VERSION="${PROJECT_VERSION}")
set(DOS_LINKER_SCRIPT "${PROJECT_SOURCE_DIR}/src/platform/dos/com.ld")
# Linked as ELF, then flattened: ld drops unused sections only when its
# output is ELF, and without that every program carries the whole core.
set(DOS_LINK_FLAGS -m16 -nostdlib -static -fno-pie -no-pie
    -Wl,--gc-sections -Wl,--oformat=elf32-i386 -Wl,-z,noexecstack
    -Wl,--no-warn-rwx-segments -Wl,--build-id=none -Wl,--orphan-handling=error
    -Wl,-T,${DOS_LINKER_SCRIPT})

# dos_object(<out-var> <source>): one object per source, shared by programs.
function(dos_object out src)
  get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
  set(obj "${CMAKE_BINARY_DIR}/dos-obj/${rel}.o")
  get_property(done GLOBAL PROPERTY "DOS_OBJ_${rel}")
  if(NOT done)
    set_property(GLOBAL PROPERTY "DOS_OBJ_${rel}" 1)
    get_filename_component(dir "${obj}" DIRECTORY)
    add_custom_command(OUTPUT "${obj}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND "${DOS_CXX}" ${DOS_FLAGS} -I "${PROJECT_SOURCE_DIR}/src"
              -MD -MF "${obj}.d" -c "${abs}" -o "${obj}"
      DEPENDS "${abs}"
      DEPFILE "${obj}.d"
      COMMENT "DOS ${rel}"
      VERBATIM)
  endif()
  set(${out} "${obj}" PARENT_SCOPE)
endfunction()

# add_dos_program(<NAME.COM> <sources>...): links the sources with the DOS
# backend into a flat .COM in ${CMAKE_BINARY_DIR}/dos/. The linker script
# fails the link when the program and its stack do not fit a .COM.
function(add_dos_program name)
  set(objs)
  foreach(src ${DOS_BACKEND_SOURCES} ${ARGN})
    dos_object(obj "${src}")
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

# The guards of the DOS build: each program in tests/dos_guards must fail to
# build with the DOS flags and link, for the reason its pattern names.
if(KVX_TESTS)
  foreach(guard "uses_double|undefined reference to `__[a-z]+df"
                "orphan_section|unplaced orphan section `.stray'"
                "needs_got|GOT, PLT or relocation entries")
    string(REPLACE "|" ";" parts "${guard}")
    list(GET parts 0 name)
    list(GET parts 1 pattern)
    set(extra)
    if(name STREQUAL "needs_got")
      set(extra -fpic)
    endif()
    add_test(NAME DosBuildGuards.${name}
      COMMAND "${DOS_CXX}" ${DOS_FLAGS} ${DOS_LINK_FLAGS} ${extra}
              "${PROJECT_SOURCE_DIR}/tests/dos_guards/${name}.cpp"
              -o "${CMAKE_BINARY_DIR}/dos-guard-${name}.elf")
    set_tests_properties(DosBuildGuards.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
  endforeach()
endif()
