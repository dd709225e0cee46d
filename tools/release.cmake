# The release archives for DOS users: build/release/KORVANIX.ZIP (everything
# in one folder) and build/release/KORVANIX-FD.ZIP (the FreeDOS package
# layout). Both are written by kvx-zip, so two builds of one commit give the
# same bytes.

# The date of this release: the time stamp of every archive entry and the
# LSM's entry date. The version number is the CMake project's.
set(KVX_RELEASE_DATE 2026-12-12)

if(TARGET kvx_tests)
  target_sources(kvx_tests PRIVATE "${PROJECT_SOURCE_DIR}/tools/zip_archive.cpp")
  target_include_directories(kvx_tests PRIVATE "${PROJECT_SOURCE_DIR}/tools")
endif()

# The archives are made only where the DOS programs are built.
if(NOT KVX_DOS)
  return()
endif()
add_executable(kvx-zip "${PROJECT_SOURCE_DIR}/tools/kvx_zip.cpp" "${PROJECT_SOURCE_DIR}/tools/zip_archive.cpp"
               "${PROJECT_SOURCE_DIR}/src/menucheck/cp437.cpp")
target_include_directories(kvx-zip PRIVATE "${PROJECT_SOURCE_DIR}/tools" "${PROJECT_SOURCE_DIR}/src")
target_compile_options(kvx-zip PRIVATE ${HOST_WARNINGS} ${SANITIZE_FLAGS})
target_link_options(kvx-zip PRIVATE ${SANITIZE_FLAGS})
target_compile_definitions(kvx-zip PRIVATE KVX_VERSION="${PROJECT_VERSION}")
target_link_libraries(kvx-zip PRIVATE ZLIB::ZLIB)
set(KVX_RELEASE_DIR "${CMAKE_BINARY_DIR}/release")

# Defined once every DOS program target exists (they come after the tools).
function(kvx_define_release)
  if(NOT TARGET dos_KORVANIX_COM)
    return()
  endif()
  set(dos "${CMAKE_BINARY_DIR}/dos")
  set(src "${PROJECT_SOURCE_DIR}/release")
  set(in "${KVX_RELEASE_DIR}/in")
  # The description names only what the archive holds.
  set(KVX_DIZ_EXTRAS "sample menus")
  if(TARGET dos_KVXCHECK_COM AND TARGET manual)
    set(KVX_DIZ_EXTRAS "sample menus, menu checker, manual")
  elseif(TARGET dos_KVXCHECK_COM)
    set(KVX_DIZ_EXTRAS "sample menus, menu checker")
  elseif(TARGET manual)
    set(KVX_DIZ_EXTRAS "sample menus, manual")
  endif()
  configure_file("${src}/FILE_ID.DIZ.in" "${in}/FILE_ID.DIZ" @ONLY)
  configure_file("${src}/KORVANIX.LSM.in" "${in}/KORVANIX.LSM" @ONLY)
  # [--text] ARCHIVE-NAME=FILE for the flat archive; the FreeDOS one puts
  # the same files in BIN, DOC\KORVANIX and APPINFO.
  set(flat KORVANIX.COM=${dos}/KORVANIX.COM)
  set(fd BIN/KORVANIX.COM=${dos}/KORVANIX.COM)
  set(deps dos_KORVANIX_COM "${dos}/KORVANIX.COM" kvx-zip "${src}/MENU.DAT" "${src}/DOSTOOLS.DAT" "${in}/FILE_ID.DIZ"
           "${in}/KORVANIX.LSM")
  if(TARGET dos_KVXCHECK_COM)
    list(APPEND flat KVXCHECK.COM=${dos}/KVXCHECK.COM)
    list(APPEND fd BIN/KVXCHECK.COM=${dos}/KVXCHECK.COM)
    list(APPEND deps dos_KVXCHECK_COM "${dos}/KVXCHECK.COM")
  else()
    message(STATUS "release: KVXCHECK.COM left out, there is no target dos_KVXCHECK_COM")
  endif()
  list(APPEND flat --text MENU.DAT=${src}/MENU.DAT --text DOSTOOLS.DAT=${src}/DOSTOOLS.DAT)
  list(APPEND fd --text BIN/MENU.DAT=${src}/MENU.DAT --text BIN/DOSTOOLS.DAT=${src}/DOSTOOLS.DAT)
  if(TARGET manual)
    set(manual "${CMAKE_BINARY_DIR}/doc/KORVANIX.TXT")
    # Written as DOS text by its own tool: checked, not converted.
    list(APPEND flat --dos-text KORVANIX.TXT=${manual})
    list(APPEND fd --dos-text DOC/KORVANIX/KORVANIX.TXT=${manual})
    list(APPEND deps manual "${manual}")
  else()
    message(STATUS "release: KORVANIX.TXT left out, there is no target manual")
  endif()
  list(APPEND flat --text FILE_ID.DIZ=${in}/FILE_ID.DIZ)
  list(APPEND fd --text DOC/KORVANIX/FILE_ID.DIZ=${in}/FILE_ID.DIZ --text APPINFO/KORVANIX.LSM=${in}/KORVANIX.LSM)
  add_custom_command(
    OUTPUT "${KVX_RELEASE_DIR}/KORVANIX.ZIP" "${KVX_RELEASE_DIR}/KORVANIX-FD.ZIP"
    COMMAND kvx-zip --time "${KVX_RELEASE_DATE}" "${KVX_RELEASE_DIR}/KORVANIX.ZIP" ${flat}
    COMMAND kvx-zip --time "${KVX_RELEASE_DATE}" "${KVX_RELEASE_DIR}/KORVANIX-FD.ZIP" ${fd}
    DEPENDS ${deps}
    COMMENT "Writing the release archives in ${KVX_RELEASE_DIR}"
    VERBATIM)
  add_custom_target(release DEPENDS "${KVX_RELEASE_DIR}/KORVANIX.ZIP" "${KVX_RELEASE_DIR}/KORVANIX-FD.ZIP")
endfunction()
cmake_language(DEFER CALL kvx_define_release)
