# Lays the executable out as Tilvane.app/Contents/{MacOS/tilvane, Info.plist, Resources/}.
# The icon artwork in Resources/ is drawn at build time by the render-icons tool, so no
# picture is kept in the sources.

function(tilvane_xml_escape out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake")

function(tilvane_bundle target)
  set(contents "${CMAKE_BINARY_DIR}/Tilvane.app/Contents")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS")
  file(MAKE_DIRECTORY "${contents}/Resources")

  set(TILVANE_BUNDLE_IDENTIFIER "local.vantor.tilvane")
  set(TILVANE_DISPLAY_NAME "Tilvane")
  set(TILVANE_PREVIEW_KEYS "")
  if(TILVANE_PREVIEW)
    if(TILVANE_PROJECT_DIR STREQUAL "" OR NOT IS_DIRECTORY "${TILVANE_PROJECT_DIR}")
      message(FATAL_ERROR "A development-preview build needs an existing project folder: set TILVANE_PROJECT_DIR.")
    endif()
    set(TILVANE_BUNDLE_IDENTIFIER "local.vantor.tilvane.preview")
    tilvane_xml_escape(project "${TILVANE_PROJECT_DIR}")
    set(TILVANE_PREVIEW_KEYS "\t<key>VantorPreview</key>\n\t<true/>\n\t<key>VantorProject</key>\n\t<string>${project}</string>\n")
  endif()
  string(TIMESTAMP TILVANE_BUILD_STAMP "%Y%m%d%H%M%S" UTC)
  set(TILVANE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
  set(TILVANE_BUILD_NUMBER "${PROJECT_VERSION_PATCH}")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/Info.plist.in" "${contents}/Info.plist" @ONLY)
  # The desktop entry of the bundle: its action "设置" is the program's Dock menu.
  tilvane_write_desktop_entry("${CMAKE_SOURCE_DIR}/cmake/tilvane.desktop.in"
    "${contents}/Resources/${TILVANE_BUNDLE_IDENTIFIER}.desktop" "${contents}/MacOS/tilvane"
    "${contents}/Resources/VantorCorvelLight.png" "${TILVANE_DISPLAY_NAME}")

  add_executable(render-icons "${CMAKE_SOURCE_DIR}/tools/render-icons_main.cpp")
  target_link_libraries(render-icons PRIVATE tilvane_settings)
  set(artwork VantorCorvelLight.png VantorCorvelDark.png VantorNativeLight.png VantorNativeDark.png
    VantorNative15Light.icns VantorNative15Dark.icns AppIcon.icns)
  list(TRANSFORM artwork PREPEND "${contents}/Resources/")
  add_custom_command(OUTPUT ${artwork}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
      $<TARGET_FILE:render-icons> --resources "${contents}/Resources"
    DEPENDS render-icons
    COMMENT "Drawing the bundle's icon artwork"
    VERBATIM)
  add_custom_target(${target}_artwork ALL DEPENDS ${artwork})
  add_dependencies(${target} ${target}_artwork)
endfunction()
