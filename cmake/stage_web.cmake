# Writes the web page into OUT, with nothing it does not load: the page's
# files (PAGE_FILES, comma-separated), js-dos and the one emulator it
# starts, the studio's core and font (WASM, FONT), the demo drive with the
# freshly built programs, drive.json listing the drive, and the release
# archives when RELEASE_DIR is given. Run by the `web` target:
#   cmake -DSOURCE_DIR=... -DDOS_DIR=... -DPAGE_FILES=a,b -DOUT=... -P stage_web.cmake
set(web "${SOURCE_DIR}/web")
set(jsdos "${web}/node_modules/js-dos")
# node_modules missing or older than the lock file: install what it pins.
if(NOT EXISTS "${jsdos}/package.json" OR "${web}/package-lock.json" IS_NEWER_THAN "${web}/node_modules/.package-lock.json")
  execute_process(COMMAND npm ci --no-audit --no-fund WORKING_DIRECTORY "${web}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci in ${web} failed (${rc}): js-dos is needed for the web page")
  endif()
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/emulators" "${OUT}/drive")
string(REPLACE "," ";" page_files "${PAGE_FILES}")
list(TRANSFORM page_files PREPEND "${web}/")
file(COPY ${page_files} "${CP437_TABLE}" DESTINATION "${OUT}")
file(COPY "${jsdos}/dist/js-dos.js" "${jsdos}/dist/js-dos.css" DESTINATION "${OUT}")
# What js-dos loads to run DOSBox from files in memory: its loader, DOSBox
# and the zip library that packs the drive. DOSBox-X, the network and the
# file explorer are never started here.
foreach(f emulators.js wdosbox.js wdosbox.wasm wlibzip.js wlibzip.wasm)
  file(COPY "${jsdos}/dist/emulators/${f}" DESTINATION "${OUT}/emulators")
endforeach()
if(WASM AND FONT)
  file(COPY "${WASM}" "${FONT}" DESTINATION "${OUT}")
endif()

file(COPY "${SOURCE_DIR}/demo/drive/" DESTINATION "${OUT}/drive")
file(COPY "${DOS_DIR}/KORVANIX.COM" DESTINATION "${OUT}/drive/MENU")
file(COPY "${DOS_DIR}/KVXDEMO.COM" DESTINATION "${OUT}/drive/DEMO")
file(GLOB_RECURSE drive RELATIVE "${OUT}/drive" "${OUT}/drive/*")
list(SORT drive)
set(json "[")
set(sep "")
foreach(f ${drive})
  string(APPEND json "${sep}\n  \"${f}\"")
  set(sep ",")
endforeach()
string(APPEND json "\n]\n")
file(WRITE "${OUT}/drive.json" "${json}")

if(RELEASE_DIR)
  file(COPY "${RELEASE_DIR}/KORVANIX.ZIP" "${RELEASE_DIR}/KORVANIX-FD.ZIP" DESTINATION "${OUT}")
endif()
