# Run by `cmake --install` (see Install.cmake) with the install prefix known: links
# bin/tilvane to the bundle's executable and writes the desktop entry that starts it.

include("${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake")

set(tilvane_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${tilvane_root}/${tilvane_bin}")
file(RELATIVE_PATH tilvane_link_target "${CMAKE_INSTALL_PREFIX}/${tilvane_bin}"
  "${CMAKE_INSTALL_PREFIX}/${tilvane_bundle_executable}")
file(REMOVE "${tilvane_root}/${tilvane_bin}/tilvane")
file(CREATE_LINK "${tilvane_link_target}" "${tilvane_root}/${tilvane_bin}/tilvane" SYMBOLIC)
message(STATUS "Installing: ${tilvane_root}/${tilvane_bin}/tilvane -> ${tilvane_link_target}")

# The entry names the program by its final path (without DESTDIR), which need not be on PATH.
set(tilvane_entry "${tilvane_root}/${tilvane_data}/applications/${tilvane_identifier}.desktop")
tilvane_write_desktop_entry("${tilvane_template}" "${tilvane_entry}"
  "${CMAKE_INSTALL_PREFIX}/${tilvane_bin}/tilvane" "${tilvane_identifier}" "Tilvane")
message(STATUS "Installing: ${tilvane_entry}")
