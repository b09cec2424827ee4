# The Windows screen saver: one Vespera.scr that holds the static toolkit
# with its Windows platform plug-in, native style and image plug-ins, and the
# C++ runtime, so that it imports only Windows' own DLLs. Its resources give
# the program icon, the name Windows lists it under and its version.
enable_language(RC)

set(windows_resources ${CMAKE_CURRENT_SOURCE_DIR}/resources/windows)
set(windows_generated ${CMAKE_CURRENT_BINARY_DIR}/windows)

# The icon is made at build time from the application artwork, every square
# PNG of it up to 256 pixels, so a redrawn icon needs no change here.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB VESPERA_ICON_PNGS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/icon/vespera*.png)
add_custom_command(OUTPUT ${windows_generated}/vespera.ico
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_ico.py
          ${windows_generated}/vespera.ico ${VESPERA_ICON_PNGS}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_ico.py ${VESPERA_ICON_PNGS}
  COMMENT "Windows icon from resources/icon")

set(VESPERA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
configure_file(${windows_resources}/vespera.rc.in ${windows_generated}/vespera.rc @ONLY)
configure_file(${windows_resources}/vespera.manifest ${windows_generated}/vespera.manifest COPYONLY)
set_source_files_properties(${windows_generated}/vespera.rc PROPERTIES
  OBJECT_DEPENDS "${windows_generated}/vespera.ico;${windows_generated}/vespera.manifest")

add_executable(vespera WIN32 app/main.cpp ${windows_generated}/vespera.rc)
set_target_properties(vespera PROPERTIES OUTPUT_NAME Vespera SUFFIX .scr
  # Of the toolkit's platform plug-ins only the Windows one goes in; the
  # style and image plug-ins all do.
  QT_PLUGINS_platforms Qt5::QWindowsIntegrationPlugin)
target_link_libraries(vespera PRIVATE vespera_core)
target_compile_options(vespera PRIVATE ${VESPERA_WARNINGS})
# libstdc++, libgcc and winpthread linked in rather than imported.
target_link_options(vespera PRIVATE -static $<$<CONFIG:Release>:-s>)

# The Windows programs of the Wine tests (tests/windows/).
option(VESPERA_BUILD_WINDOWS_TESTS "Build the Windows programs the Wine tests run" ON)
if(VESPERA_BUILD_WINDOWS_TESTS)
  add_subdirectory(tests/windows/win32)
endif()

# The installer (Debian's nsis) and, for those who install by right-click,
# a zip of the .scr: cmake --build build-windows --target windows-installer.
find_program(VESPERA_MAKENSIS makensis)
set(VESPERA_INSTALLER ${CMAKE_CURRENT_BINARY_DIR}/Vespera-${PROJECT_VERSION}-setup.exe)
set(VESPERA_ZIP ${CMAKE_CURRENT_BINARY_DIR}/Vespera-${PROJECT_VERSION}-windows.zip)
set(VESPERA_SCR ${CMAKE_CURRENT_BINARY_DIR}/Vespera.scr)
set(VESPERA_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
configure_file(${windows_resources}/vespera.nsi.in ${windows_generated}/vespera.nsi @ONLY)
if(VESPERA_MAKENSIS)
  add_custom_command(OUTPUT ${VESPERA_INSTALLER}
    COMMAND ${VESPERA_MAKENSIS} -V2 ${windows_generated}/vespera.nsi
    DEPENDS vespera ${windows_generated}/vespera.nsi
    COMMENT "Installer ${VESPERA_INSTALLER}")
  add_custom_command(OUTPUT ${VESPERA_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${VESPERA_ZIP} --format=zip Vespera.scr
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DEPENDS vespera
    COMMENT "Zip ${VESPERA_ZIP}")
  add_custom_target(windows-installer DEPENDS ${VESPERA_INSTALLER} ${VESPERA_ZIP})
endif()
