# The manual: doc/MANUAL.md for the web, and build/doc/KORVANIX.TXT for
# DOS (TYPE, EDIT), made by every build. `manual` is the target a release
# depends on.
add_executable(manual-text "${PROJECT_SOURCE_DIR}/tools/manual_text.cpp"
               "${PROJECT_SOURCE_DIR}/tools/manual_format.cpp")
target_compile_options(manual-text PRIVATE ${HOST_WARNINGS})
target_compile_definitions(manual-text PRIVATE KVX_VERSION="${PROJECT_VERSION}")
set(KVX_MANUAL_TEXT "${CMAKE_BINARY_DIR}/doc/KORVANIX.TXT")
add_custom_command(
  OUTPUT "${KVX_MANUAL_TEXT}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/doc"
  COMMAND manual-text "${PROJECT_SOURCE_DIR}/doc/MANUAL.md" "${KVX_MANUAL_TEXT}"
  DEPENDS manual-text "${PROJECT_SOURCE_DIR}/doc/MANUAL.md"
  COMMENT "Writing doc/KORVANIX.TXT"
  VERBATIM)
add_custom_target(manual ALL DEPENDS "${KVX_MANUAL_TEXT}")
if(TARGET kvx_tests)
  target_sources(kvx_tests PRIVATE "${PROJECT_SOURCE_DIR}/tools/manual_format.cpp")
  target_include_directories(kvx_tests PRIVATE "${PROJECT_SOURCE_DIR}/tools")
  add_dependencies(kvx_tests manual)
endif()
