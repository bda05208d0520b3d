# The program's registration with the desktop: its desktop entry, its icons
# in the hicolor icon theme and the gallery document's type in the
# shared-mime-info database.
#
# Included by the install step (system-wide, under the install prefix), or
# run as a script for one user, without root, by the run command:
#
#   cmake -DQUILLARY_PROGRAM=/path/to/quillary [-DQUILLARY_DATA_HOME=DIR] -P Register.cmake
#
# The program's path is absolute and taken as it stands (scripts/register
# makes it so).
# QUILLARY_DATA_HOME defaults to $XDG_DATA_HOME, else ~/.local/share. The
# user's default for the document type goes in $XDG_CONFIG_HOME/mimeapps.list
# (through xdg-mime) unless the program already is the default.

set(QUILLARY_DESKTOP_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QUILLARY_APP_ID "com.tervane.quillary")
set(QUILLARY_MIME_TYPE "application/x-quillary")

# `path` as one argument of a desktop entry's Exec or TryExec key: quoted
# when it holds anything but plain characters, then escaped for the entry's
# string syntax; a "%" is doubled so it is no field code.
function(quillary_exec_argument path out)
  if(path MATCHES "^[A-Za-z0-9/._+-]+$")
    set(arg "${path}")
  else()
    string(REPLACE "\\" "\\\\" arg "${path}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    set(arg "\"${arg}\"")
    string(REPLACE "\\" "\\\\" arg "${arg}")
  endif()
  string(REPLACE "%" "%%" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# Writes the desktop entry for `program` into `file`. A path that cannot be
# one line of the entry (a line end, a control character) stops here.
function(quillary_write_desktop_entry program file)
  if(program MATCHES "[\n\r\t]" OR NOT IS_ABSOLUTE "${program}")
    message(FATAL_ERROR "The program's path must be absolute and on one line: \"${program}\"")
  endif()
  quillary_exec_argument("${program}" QUILLARY_EXEC)
  # TryExec is a plain path, never quoted: only its string escapes.
  string(REPLACE "\\" "\\\\" QUILLARY_TRYEXEC "${program}")
  configure_file("${QUILLARY_DESKTOP_DIR}/${QUILLARY_APP_ID}.desktop.in" "${file}" @ONLY NEWLINE_STYLE UNIX)
endfunction()

# Installs the desktop entry of `program` into the folder `applications`
# (both under the install prefix; DESTDIR is added as for any installed
# file): `built`, the entry made with the build for `builtProgram`, when
# that is the same program; otherwise the entry for `program`, written in
# that folder under a hidden name and installed from there. Nothing is
# written anywhere else.
function(quillary_install_desktop_entry program applications builtProgram built)
  if(program STREQUAL builtProgram AND EXISTS "${built}")
    file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${built}")
    return()
  endif()
  set(stage "$ENV{DESTDIR}${applications}/.${QUILLARY_APP_ID}.desktop.new")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${applications}")
  quillary_write_desktop_entry("${program}" "${stage}")
  file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${stage}" RENAME "${QUILLARY_APP_ID}.desktop")
  file(REMOVE "${stage}")
endfunction()

# The icons of the program's resources by theme folder: the program's own
# under apps/, the document's under mimetypes/, one file per size.
function(quillary_icon_files resources out)
  set(files "")
  foreach(size 16 32 48 128)
    if(size EQUAL 48)
      set(suffix "")
    else()
      set(suffix "-${size}")
    endif()
    list(APPEND files "${resources}/icons/quillary${suffix}.png|${size}x${size}/apps|${QUILLARY_APP_ID}.png"
         "${resources}/icons/QuLd${suffix}.png|${size}x${size}/mimetypes|application-x-quillary.png")
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Runs a desktop database tool when it is there; a missing one is told, not fatal.
function(quillary_run_tool tool)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(STATUS "${tool} is not installed: run it later for the desktop to see the change")
    return()
  endif()
  execute_process(COMMAND ${found_${tool}} ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "${tool} ${ARGN} failed (${result})")
  endif()
endfunction()

# Brings the desktop's databases up to date under `data` (a share folder).
function(quillary_update_databases data)
  quillary_run_tool(update-mime-database "${data}/mime")
  quillary_run_tool(update-desktop-database -q "${data}/applications")
  # The theme's folder changes date, so that icon loaders look again; a
  # cache already there is made again, else none is needed.
  file(TOUCH_NOCREATE "${data}/icons/hicolor")
  if(EXISTS "${data}/icons/hicolor/icon-theme.cache")
    quillary_run_tool(gtk-update-icon-cache -q -t -f "${data}/icons/hicolor")
  endif()
endfunction()

# Whether the mimeapps list `file` names a default for the document type
# (the program itself or the user's other choice).
function(quillary_default_chosen file out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(STRINGS "${file}" lines)
  set(section "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^\\[(.*)\\]$")
      set(section "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "Default Applications" AND line MATCHES "^${QUILLARY_MIME_TYPE} *=(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" value)
      if(NOT value STREQUAL "")
        set(${out} TRUE PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

# The registration for one user (script mode).
function(quillary_register_for_user program data)
  set(resources "${QUILLARY_DESKTOP_DIR}/../resources")
  get_filename_component(resources "${resources}" ABSOLUTE)
  # Each file written only when it changed, through a temporary file
  # renamed into place.
  set(stage "${data}/applications/.${QUILLARY_APP_ID}.desktop.new")
  file(MAKE_DIRECTORY "${data}/applications")
  quillary_write_desktop_entry("${program}" "${stage}")
  file(COPY_FILE "${stage}" "${data}/applications/${QUILLARY_APP_ID}.desktop" ONLY_IF_DIFFERENT)
  file(REMOVE "${stage}")
  file(MAKE_DIRECTORY "${data}/mime/packages")
  file(COPY_FILE "${QUILLARY_DESKTOP_DIR}/${QUILLARY_APP_ID}.xml" "${data}/mime/packages/${QUILLARY_APP_ID}.xml"
       ONLY_IF_DIFFERENT)
  quillary_icon_files("${resources}" icons)
  foreach(entry ${icons})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 from)
    list(GET parts 1 folder)
    list(GET parts 2 name)
    file(MAKE_DIRECTORY "${data}/icons/hicolor/${folder}")
    file(COPY_FILE "${from}" "${data}/icons/hicolor/${folder}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
  quillary_update_databases("${data}")

  # The program opens its documents unless the user chose otherwise.
  if(DEFINED ENV{XDG_CONFIG_HOME} AND IS_ABSOLUTE "$ENV{XDG_CONFIG_HOME}")
    set(config "$ENV{XDG_CONFIG_HOME}")
  else()
    set(config "$ENV{HOME}/.config")
  endif()
  quillary_default_chosen("${config}/mimeapps.list" chosen)
  if(chosen)
    return()
  endif()
  find_program(xdg_mime xdg-mime)
  if(NOT xdg_mime)
    message(STATUS "xdg-mime is not installed: the program is not made the documents' default")
    return()
  endif()
  execute_process(COMMAND ${xdg_mime} default ${QUILLARY_APP_ID}.desktop ${QUILLARY_MIME_TYPE} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "xdg-mime could not make the program the default for ${QUILLARY_MIME_TYPE}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT QUILLARY_PROGRAM)
    message(FATAL_ERROR "Usage: cmake -DQUILLARY_PROGRAM=/path/to/quillary [-DQUILLARY_DATA_HOME=DIR] -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  if(NOT QUILLARY_DATA_HOME)
    if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
      set(QUILLARY_DATA_HOME "$ENV{XDG_DATA_HOME}")
    elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
      set(QUILLARY_DATA_HOME "$ENV{HOME}/.local/share")
    else()
      message(FATAL_ERROR "Neither XDG_DATA_HOME nor HOME is set")
    endif()
  endif()
  quillary_register_for_user("${QUILLARY_PROGRAM}" "${QUILLARY_DATA_HOME}")
  message(STATUS "Registered ${QUILLARY_APP_ID} with the desktop under ${QUILLARY_DATA_HOME}")
endif()
