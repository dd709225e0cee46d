# The README's pictures in doc/ must be what the current code draws.
if(TARGET korvanix-sim AND KVX_DOS)
  add_test(NAME readme_pictures
           COMMAND "${PROJECT_SOURCE_DIR}/tools/render-pictures.sh" --check "${CMAKE_BINARY_DIR}")
endif()
