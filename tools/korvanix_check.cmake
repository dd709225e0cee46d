# The menu checker: its portable core joins the host library (tests and
# fuzz targets use it); korvanix-check is the Linux tool around it.
file(GLOB MENUCHECK_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/menucheck/*.cpp")
target_sources(kvx_host PRIVATE ${MENUCHECK_SOURCES})
set(CHECK_CLI_SOURCE "${PROJECT_SOURCE_DIR}/tools/check_cli.cpp")
if(KVX_TESTS)
  add_executable(korvanix-check tools/korvanix_check.cpp "${CHECK_CLI_SOURCE}")
  target_link_libraries(korvanix-check PRIVATE kvx_host)
endif()
foreach(target kvx_tests)
  if(TARGET ${target})
    target_sources(${target} PRIVATE "${CHECK_CLI_SOURCE}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tools")
  endif()
endforeach()
if(KVX_DOS)
  # add_dos_program is defined once the DOS build is set up, after the tools.
  cmake_language(DEFER CALL add_dos_program KVXCHECK.COM src/platform/dos/entry/kvxcheck_main.cpp
                 ${MENUCHECK_SOURCES} ${CORE_SOURCES})
endif()
