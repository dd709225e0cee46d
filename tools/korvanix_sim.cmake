# The command-line parser of korvanix-sim, shared with its tests and its
# fuzz target.
set(SIM_OPTIONS_SOURCE "${PROJECT_SOURCE_DIR}/tools/sim_options.cpp")
# --check runs the menu checker's command line (tools/check_cli.cpp).
if(TARGET korvanix-sim)
  target_sources(korvanix-sim PRIVATE "${PROJECT_SOURCE_DIR}/tools/sim_check.cpp"
                                      "${PROJECT_SOURCE_DIR}/tools/check_cli.cpp")
endif()
if(TARGET kvx_tests)
  target_sources(kvx_tests PRIVATE "${PROJECT_SOURCE_DIR}/tools/sim_check.cpp")
endif()
foreach(target korvanix-sim kvx_tests fuzz_sim_options)
  if(TARGET ${target})
    target_sources(${target} PRIVATE "${SIM_OPTIONS_SOURCE}")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tools")
  endif()
endforeach()
