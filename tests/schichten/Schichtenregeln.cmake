# Checks the include graph of a source tree against the rules of the layers:
#
#  1. platform/* includes no subsystem: no file below src/platform includes a
#     header of another folder of src/.
#  2. The subsystems data, loadmodels, engine and results include no Qt
#     Widgets header and no header of the window subsystems above them; in
#     every other folder of src/ (shell, customers, weather, ...) the same
#     holds for its logic files. Window files are those named frm..., those
#     whose name holds "fenster"/"Fenster" or "Dialog"/"dialog", every file
#     of a folder whose name ends in "windows", and the shell's main window,
#     start-up wiring and main(): MDIZentrale, Anbindung, main.
#     The Qt implementation of the dialog seam (platform/ui/qt) counts as a
#     Qt Widgets header.
#  3. No folder of src/ but the shell includes src/shell: above the shell
#     stand only its tests and the tools.
#  4. A module namespace whose headers lie in more than one folder of src/
#     (Datenbankarbeit, Excelarbeit) has in each of these folders a header
#     named after it, so that its qualified name leads to the header.
#  5. A namespace's functions are defined in files of its name: a source
#     file of src/ that opens a module namespace (a name beginning with a
#     capital, as in 4) has a name beginning with it (Prognosen:: in
#     Prognosen.cpp and PrognosenGruppe.cpp, Excelarbeit:: in
#     Excelarbeit.cpp and ExcelarbeitPruefung.cpp). In src/engine, which has
#     no namespace of its own, the same holds for every named namespace
#     other than tembra (lauf:: in Lauf.cpp and LaufDaten.cpp); the other
#     layers' own namespaces (db::, xl::, ui::, shell::, ...) span their
#     folder.
#
# The rules name folders, not files: a library added under src/ is covered
# from its first file on.
#
#   cmake -DWURZEL=<source tree> -DWIDGETS_KOEPFE=<QtWidgets include folder> -P Schichtenregeln.cmake
#
# Ends with an error that lists every include breaking a rule.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED WURZEL OR NOT IS_DIRECTORY "${WURZEL}/src")
  message(FATAL_ERROR "Schichtenregeln: WURZEL muss ein Quellbaum mit src/ sein")
endif()
if(NOT DEFINED WIDGETS_KOEPFE OR NOT EXISTS "${WIDGETS_KOEPFE}/QWidget")
  message(FATAL_ERROR "Schichtenregeln: WIDGETS_KOEPFE nennt keinen Ordner der Qt-Widgets-Köpfe")
endif()

set(_grundsysteme data loadmodels engine results)

# The top folders of src/ other than platform: the subsystems.
file(GLOB _oben LIST_DIRECTORIES true RELATIVE "${WURZEL}/src" "${WURZEL}/src/*")
set(_subsysteme)
foreach(_o ${_oben})
  if(IS_DIRECTORY "${WURZEL}/src/${_o}" AND NOT _o STREQUAL "platform")
    list(APPEND _subsysteme ${_o})
  endif()
endforeach()

function(ist_fensterdatei ordner datei ergebnis)
  get_filename_component(_name "${datei}" NAME_WE)
  if(_name MATCHES "^frm" OR _name MATCHES "[Ff]enster|[Dd]ialog" OR ordner MATCHES "windows$"
     OR _name MATCHES "^(MDIZentrale|Anbindung|main)$")
    set(${ergebnis} TRUE PARENT_SCOPE)
  else()
    set(${ergebnis} FALSE PARENT_SCOPE)
  endif()
endfunction()

# A header of the Qt Widgets module: <QtWidgets/...>, <QtWidgets>, or a
# name the module's include folder holds (<QPushButton>, <qwidget.h>).
function(ist_widgetskopf name ergebnis)
  set(${ergebnis} FALSE PARENT_SCOPE)
  if(name MATCHES "^QtWidgets(/|$)" OR name MATCHES "^platform/ui/qt/")
    set(${ergebnis} TRUE PARENT_SCOPE)
  elseif(NOT name MATCHES "/" AND EXISTS "${WIDGETS_KOEPFE}/${name}")
    set(${ergebnis} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(_verstoesse)
file(GLOB_RECURSE _dateien RELATIVE "${WURZEL}"
     "${WURZEL}/src/*.h" "${WURZEL}/src/*.cpp"
     "${WURZEL}/tests/*.h" "${WURZEL}/tests/*.cpp"
     "${WURZEL}/tools/*.h" "${WURZEL}/tools/*.cpp"
     "${WURZEL}/bench/*.h" "${WURZEL}/bench/*.cpp")
foreach(_datei ${_dateien})
  file(STRINGS "${WURZEL}/${_datei}" _zeilen REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  if(NOT _zeilen)
    continue()
  endif()
  string(REPLACE "/" ";" _teile "${_datei}")
  list(GET _teile 0 _baum)
  list(LENGTH _teile _tiefe)
  set(_ordner "")
  if(_tiefe GREATER 2)
    list(GET _teile 1 _ordner)
  endif()
  set(_logik FALSE)
  if(_baum STREQUAL "src" AND NOT _ordner STREQUAL "platform" AND NOT _ordner STREQUAL "")
    if(_ordner IN_LIST _grundsysteme)
      set(_logik TRUE)
    else()
      ist_fensterdatei("${_ordner}" "${_datei}" _fenster)
      if(NOT _fenster)
        set(_logik TRUE)
      endif()
    endif()
  endif()

  foreach(_zeile ${_zeilen})
    string(REGEX MATCH "include[ \t]*[<\"]([^>\"]+)[>\"]" _ "${_zeile}")
    set(_kopf "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" _kopfordner "${_kopf}")
    if(NOT _kopf MATCHES "/")
      set(_kopfordner "")
    endif()

    # 1. platform/* knows no subsystem.
    if(_baum STREQUAL "src" AND _ordner STREQUAL "platform" AND _kopfordner IN_LIST _subsysteme)
      list(APPEND _verstoesse "${_datei}: <${_kopf}>: platform/* bindet kein Teilsystem ein")
    endif()

    if(_logik)
      # 2. Logic reaches the user only through the dialog seam.
      ist_widgetskopf("${_kopf}" _widgets)
      if(_widgets)
        list(APPEND _verstoesse "${_datei}: <${_kopf}>: Logik bindet keinen Qt-Widgets-Kopf ein")
      endif()
      if(_kopfordner IN_LIST _subsysteme AND NOT _kopfordner IN_LIST _grundsysteme)
        ist_fensterdatei("${_kopfordner}" "${_kopf}" _fensterkopf)
        if(_ordner IN_LIST _grundsysteme OR _fensterkopf)
          list(APPEND _verstoesse "${_datei}: <${_kopf}>: ${_ordner} bindet kein Fenster und kein Teilsystem darüber ein")
        endif()
      endif()
    endif()

    # 3. Within src/ only the shell includes the shell.
    if(_kopfordner STREQUAL "shell")
      if(_baum STREQUAL "src" AND NOT _ordner STREQUAL "shell")
        list(APPEND _verstoesse "${_datei}: <${_kopf}>: src/shell binden nur die Shell, ihre Tests und die Werkzeuge ein")
      endif()
    endif()
  endforeach()
endforeach()

# 4. Module namespaces: the folders whose headers open one, and whether each
# of them has the header of its name.
file(GLOB_RECURSE _koepfe RELATIVE "${WURZEL}" "${WURZEL}/src/*.h")
set(_module)
foreach(_kopf ${_koepfe})
  file(STRINGS "${WURZEL}/${_kopf}" _zeilen REGEX "^namespace ([a-z]+::)*[A-Z][A-Za-z0-9_]* {")
  get_filename_component(_ordner "${_kopf}" DIRECTORY)
  foreach(_zeile ${_zeilen})
    string(REGEX MATCH "([A-Z][A-Za-z0-9_]*) {" _ "${_zeile}")
    set(_modul "${CMAKE_MATCH_1}")
    list(APPEND _module ${_modul})
    list(APPEND _ordner_${_modul} "${_ordner}")
    list(APPEND _koepfe_${_modul} "${_kopf}")
  endforeach()
endforeach()
if(_module)
  list(REMOVE_DUPLICATES _module)
endif()
foreach(_modul ${_module})
  list(REMOVE_DUPLICATES _ordner_${_modul})
  list(LENGTH _ordner_${_modul} _zahl)
  if(_zahl GREATER 1)
    foreach(_kopf ${_koepfe_${_modul}})
      get_filename_component(_ordner "${_kopf}" DIRECTORY)
      if(NOT EXISTS "${WURZEL}/${_ordner}/${_modul}.h")
        list(APPEND _verstoesse "${_kopf}: ${_modul}:: steht in mehreren Ordnern, aber ${_ordner}/${_modul}.h fehlt")
      endif()
    endforeach()
  endif()
endforeach()

# 5. Files follow namespaces.
file(GLOB_RECURSE _quellen RELATIVE "${WURZEL}" "${WURZEL}/src/*.cpp")
foreach(_quelle ${_quellen})
  file(STRINGS "${WURZEL}/${_quelle}" _zeilen REGEX "^namespace [A-Za-z_][A-Za-z0-9_:]* {")
  get_filename_component(_name "${_quelle}" NAME_WE)
  string(TOLOWER "${_name}" _name_klein)
  set(_im_motor FALSE)
  if(_quelle MATCHES "^src/engine/")
    set(_im_motor TRUE)
  endif()
  foreach(_zeile ${_zeilen})
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*) {" _ "${_zeile}")
    set(_ns "${CMAKE_MATCH_1}")
    if(_ns STREQUAL "tembra" OR (NOT _im_motor AND NOT _ns MATCHES "^[A-Z]"))
      continue()
    endif()
    string(TOLOWER "${_ns}" _ns_klein)
    string(FIND "${_name_klein}" "${_ns_klein}" _stelle)
    if(NOT _stelle EQUAL 0)
      list(APPEND _verstoesse "${_quelle}: ${_ns}:: gehört in eine Datei seines Namens (${_ns}*.cpp)")
    endif()
  endforeach()
endforeach()

if(_verstoesse)
  list(LENGTH _verstoesse _anzahl)
  list(JOIN _verstoesse "\n  " _text)
  message(FATAL_ERROR "Schichtenregeln verletzt (${_anzahl}):\n  ${_text}")
endif()
message(STATUS "Schichtenregeln eingehalten")
