# `cmake --install`: the Linux tools in bin/ (with their targets), the
# manual, licence and changes in share/doc/korvanix/, and the DOS programs
# of the release in share/korvanix/dos/. It installs what the build made:
# build the targets all and release first. The DOS programs are installed
# from release/CMakeLists.txt, beside the list of the release's programs.
install(FILES README.md LICENSE CHANGES doc/MANUAL.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")
if(TARGET manual)
  install(FILES "${CMAKE_BINARY_DIR}/doc/KORVANIX.TXT" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()
if(KVX_SANITIZE)
  # Tools built for the tests carry the sanitizers' run-time checks.
  install(CODE "message(WARNING \"Installing tools built with AddressSanitizer and UBSan; \"
                        \"a package takes them from the release configuration: \"
                        \"cmake --preset release && cmake --build --preset release\")")
endif()

# The test of the rules above: what `cmake --install` lays out.
if(KVX_TESTS)
  set(installed share/doc/korvanix/README.md share/doc/korvanix/LICENSE share/doc/korvanix/CHANGES
                share/doc/korvanix/MANUAL.md)
  if(TARGET manual)
    list(APPEND installed share/doc/korvanix/KORVANIX.TXT)
  endif()
  foreach(tool korvanix-check korvanix-sim)
    if(TARGET ${tool})
      list(APPEND installed bin/${tool})
    endif()
  endforeach()
  foreach(program IN LISTS KVX_RELEASE_PROGRAMS)
    list(APPEND installed share/korvanix/dos/${program})
  endforeach()
  add_test(NAME install_layout
           COMMAND "${CMAKE_COMMAND}" -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-test
                   "-DEXPECTED=${installed}" -DVERSION=${PROJECT_VERSION}
                   -P "${PROJECT_SOURCE_DIR}/tests/install/check_install.cmake")
endif()
