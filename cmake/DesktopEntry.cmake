# The program's desktop entries, written from cmake/tilvane.desktop.in, in the bundle at build
# time and into the installed share/applications at install time (this file is included by
# both, so it holds functions only).

# An argument of a desktop entry's Exec key: quoted, with the characters the freedesktop
# Desktop Entry rules reserve inside quotes escaped, and escaped once more as the key's string
# value (each backslash doubled); "%" is doubled as the field-code escape.
function(tilvane_desktop_exec_argument out value)
  string(REPLACE "\\" "\\\\\\\\" value "${value}")
  foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\\\${reserved}" value "${value}")
  endforeach()
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Writes the desktop entry `file` that starts `executable` (its action "设置" with
# "--settings") and shows the theme icon or icon file `icon`.
function(tilvane_write_desktop_entry template file executable icon display_name)
  tilvane_desktop_exec_argument(TILVANE_DESKTOP_EXEC "${executable}")
  set(TILVANE_DESKTOP_ICON "${icon}")
  set(TILVANE_DISPLAY_NAME "${display_name}")
  configure_file("${template}" "${file}" @ONLY)
endfunction()
