# The web page that runs the menu in the browser: `cmake --build build
# --target web` writes build/web/, which any static file server can serve.
# js-dos comes from the npm registry, pinned in web/package-lock.json.
function(kvx_define_web)
  if(NOT TARGET dos_KORVANIX_COM OR NOT TARGET dos_KVXDEMO_COM)
    return()
  endif()
  set(out "${CMAKE_BINARY_DIR}/web")
  file(GLOB_RECURSE drive_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/demo/drive/*")
  file(GLOB page_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web/*.html" "${PROJECT_SOURCE_DIR}/web/*.js"
       "${PROJECT_SOURCE_DIR}/web/*.css")
  set(deps dos_KORVANIX_COM dos_KVXDEMO_COM "${CMAKE_BINARY_DIR}/dos/KORVANIX.COM"
           "${CMAKE_BINARY_DIR}/dos/KVXDEMO.COM" "${PROJECT_SOURCE_DIR}/web/package-lock.json"
           "${PROJECT_SOURCE_DIR}/cmake/stage_web.cmake" ${drive_files} ${page_files})
  set(release_dir "")
  if(TARGET release)
    set(release_dir "${CMAKE_BINARY_DIR}/release")
    list(APPEND deps release "${release_dir}/KORVANIX.ZIP" "${release_dir}/KORVANIX-FD.ZIP")
  endif()
  add_custom_command(
    OUTPUT "${out}/index.html" "${out}/drive.json"
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DDOS_DIR=${CMAKE_BINARY_DIR}/dos
            -DRELEASE_DIR=${release_dir} -DOUT=${out} -P "${PROJECT_SOURCE_DIR}/cmake/stage_web.cmake"
    DEPENDS ${deps}
    COMMENT "Writing the web page in ${out}"
    VERBATIM)
  add_custom_target(web DEPENDS "${out}/index.html" "${out}/drive.json")
endfunction()
cmake_language(DEFER CALL kvx_define_web)
