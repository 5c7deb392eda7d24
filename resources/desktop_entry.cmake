# Run at install time: writes the desktop entry, whose Exec names the launcher by its full path
# under the prefix the install is given, and installs it.
# In: velko_entry_template, velko_entry_file, velko_entry_bindir, velko_entry_datadir.
set(exec "${CMAKE_INSTALL_PREFIX}/${velko_entry_bindir}/velko-q37")
if(NOT exec MATCHES "^[-A-Za-z0-9/._+,:=@]+$")
  # A path with a blank or another character the desktop splits or expands at is quoted whole.
  # Within the quotes a backslash, double quote, backtick or dollar takes a backslash; then the
  # value's own escapes apply on top, so every backslash is doubled and controls are named.
  foreach(c "\\" "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" exec "${exec}")
  endforeach()
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\t" "\\t" exec "${exec}")
  string(REPLACE "\n" "\\n" exec "${exec}")
  string(REPLACE "\r" "\\r" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
# A percent sign would start a field code.
string(REPLACE "%" "%%" exec "${exec}")
configure_file("${velko_entry_template}" "${velko_entry_file}" @ONLY)
file(INSTALL "${velko_entry_file}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${velko_entry_datadir}/applications")
