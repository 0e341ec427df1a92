# korvalen.exe: a window program (subsystem 2: Explorer opens no console beside it) with its
# own main (SDL needs none of its own on Windows); it writes its few lines to the console it
# was started from, if any (host/desktop/windows/program_output.cpp). Its resources hold the
# icon drawn at build time, the version and the manifest.
target_link_options(korvalen PRIVATE -mwindows)

# The icon tool runs on the machine that builds: a cross build takes one built for that
# machine (scripts/windows builds it).
set(KORVALEN_ICON_TOOL "" CACHE FILEPATH
    "korvalen-icon built for the building machine (needed when cross-building)")
if(CMAKE_CROSSCOMPILING)
  if(NOT KORVALEN_ICON_TOOL)
    message(FATAL_ERROR "a cross build of korvalen.exe needs -DKORVALEN_ICON_TOOL=<korvalen-icon"
                        " built for this machine>")
  endif()
  set(icon_tool ${KORVALEN_ICON_TOOL})
else()
  set(icon_tool korvalen-icon)  # the target: the command runs its file and depends on it
endif()

enable_language(RC)
set(KORVALEN_ICO ${CMAKE_CURRENT_BINARY_DIR}/korvalen.ico)
add_custom_command(OUTPUT ${KORVALEN_ICO}
                   COMMAND ${icon_tool} --ico ${KORVALEN_ICO} 16 24 32 48 64 256
                   DEPENDS ${icon_tool}
                   COMMENT "Drawing the program's icon")
set(KORVALEN_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/korvalen.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/korvalen.manifest.in ${KORVALEN_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/korvalen.rc.in ${CMAKE_CURRENT_BINARY_DIR}/korvalen.rc
               @ONLY)
target_sources(korvalen PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/korvalen.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/korvalen.rc PROPERTIES
                            OBJECT_DEPENDS "${KORVALEN_ICO};${KORVALEN_MANIFEST}")
