# Prints a .COM program's size and its headroom: the file itself, and the
# image with .bss and the stack reserve against the 65,024 bytes of a .COM.
# Called by the DOS link step: cmake -DCOM=... -DELF=... -DNM=... -P com_size.cmake
file(SIZE "${COM}" bytes)
execute_process(COMMAND "${NM}" "${ELF}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the symbols of ${ELF}")
endif()
string(REGEX MATCH "([0-9a-fA-F]+) [A-Za-z] __bss_end" found "${symbols}")
set(bss_end_hex "${CMAKE_MATCH_1}")
string(REGEX MATCH "([0-9a-fA-F]+) [A-Za-z] __stack_reserve" found "${symbols}")
set(stack_hex "${CMAKE_MATCH_1}")
math(EXPR used "0x${bss_end_hex} - 0x100 + 0x${stack_hex}")
math(EXPR headroom "65024 - ${used}")
get_filename_component(name "${COM}" NAME)
message(STATUS "${name}: ${bytes} bytes; with .bss and its stack ${used} of 65,024 bytes, "
               "${headroom} to spare")
