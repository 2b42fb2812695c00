# `cmake --install <build> [--prefix <folder>]` puts the program where desktops find it:
#   <prefix>/lib/tilvane/Tilvane.app/                 the bundle (the program finds its artwork
#                                                      and Info.plist beside its executable)
#   <prefix>/bin/tilvane                              a link to the bundle's executable
#   <prefix>/share/applications/<identifier>.desktop  the desktop entry, with its action "设置"
#   <prefix>/share/icons/hicolor/…/<identifier>.png   the icon the entry names
# A prefix in the user's home (~/.local) needs no administrator rights. The desktop entry is
# named after the bundle identifier, which the program gives as its desktop-file name, so
# windows, docks and task switchers show that entry's name and icon.

include(GNUInstallDirs)

set(TILVANE_INSTALL_IDENTIFIER "local.vantor.tilvane")
if(TILVANE_PREVIEW)
  set(TILVANE_INSTALL_IDENTIFIER "local.vantor.tilvane.preview")
endif()
set(tilvane_built_bundle "${CMAKE_BINARY_DIR}/Tilvane.app/Contents")
set(tilvane_installed_bundle "${CMAKE_INSTALL_LIBDIR}/tilvane/Tilvane.app/Contents")

install(TARGETS tilvane RUNTIME DESTINATION "${tilvane_installed_bundle}/MacOS")
install(FILES "${tilvane_built_bundle}/Info.plist" DESTINATION "${tilvane_installed_bundle}")
# The bundle's own desktop entry names the build folder: the installed one is written below.
install(DIRECTORY "${tilvane_built_bundle}/Resources/" DESTINATION "${tilvane_installed_bundle}/Resources"
  PATTERN "*.desktop" EXCLUDE)
# The artwork is 1024 pixels square: the hicolor size 512 at scale 2. The running program
# writes the icon of the chosen style into the user's own hicolor theme, in front of this one.
install(FILES "${tilvane_built_bundle}/Resources/VantorCorvelLight.png"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512@2/apps"
  RENAME "${TILVANE_INSTALL_IDENTIFIER}.png")

# The link and the entry name the final prefix, which is known only when installing.
install(CODE "
  set(tilvane_identifier \"${TILVANE_INSTALL_IDENTIFIER}\")
  set(tilvane_bundle_executable \"${tilvane_installed_bundle}/MacOS/tilvane\")
  set(tilvane_bin \"${CMAKE_INSTALL_BINDIR}\")
  set(tilvane_data \"${CMAKE_INSTALL_DATADIR}\")
  set(tilvane_template \"${CMAKE_SOURCE_DIR}/cmake/tilvane.desktop.in\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
