# The rule check fails on a wrong-way include planted in a scratch copy of
# src/, names the file, and passes the same copy without it.
#
#   cmake -DQUELLE=<source tree> -DKOPIE=<scratch folder> -DWIDGETS_KOEPFE=<dir> -P PflanzungTest.cmake
cmake_minimum_required(VERSION 3.25)
set(_regeln ${CMAKE_CURRENT_LIST_DIR}/Schichtenregeln.cmake)

# {file to plant in | include line | expected: fails or passes}
set(_faelle
  "src/platform/db/Gepflanzt.cpp|#include \"data/Typen.h\"|faellt"
  "src/platform/ui/qt/Gepflanzt.cpp|#include \"engine/Prognosen.h\"|faellt"
  "src/engine/Gepflanzt.cpp|#include <QPushButton>|faellt"
  "src/results/Gepflanzt.h|#  include <QtWidgets/QWidget>|faellt"
  "src/data/Gepflanzt.cpp|#include \"platform/ui/qt/QtDialoge.h\"|faellt"
  "src/loadmodels/Gepflanzt.cpp|#include \"customers/frmKunden.h\"|faellt"
  "src/customers/GepflanzteLogik.cpp|#include <QDialog>|faellt"
  "src/customers/GepflanzteLogik.cpp|#include \"customers/frmKunden.h\"|faellt"
  "src/neuesteil/Logik.cpp|#include <QMessageBox>|faellt"
  "src/engine/Gepflanzt.cpp|#include \"shell/Optionen.h\"|faellt"
  "src/neuesteil/frmNeu.cpp|#include \"shell/MDIZentrale.h\"|faellt"
  "src/neuesteil/frmNeu.cpp|#include <QDialog>|besteht"
  "src/customers/frmGepflanzt.cpp|#include \"platform/ui/qt/QtDialoge.h\"|besteht"
  "src/shell/Gepflanzt.cpp|#include \"shell/Optionen.h\"|besteht"
  "tests/shell/Gepflanzt.cpp|#include \"shell/Optionen.h\"|besteht"
  "src/engine/Gepflanzt.cpp|#include <QString>|besteht"
  "src/platform/xl/Gepflanzt.cpp|#include \"platform/core/Fehler.h\"|besteht"
  "src/results/Gepflanzt.h|namespace tembra::Datenbankarbeit {|faellt"
  "src/engine/Gepflanzt.h|namespace Datenbankarbeit {|besteht"
  "src/engine/Gepflanzt.h|namespace tembra::Prognosen {|besteht"
  "src/engine/Gepflanzt.cpp|namespace tembra::lauf {|faellt"
  "src/engine/LaufGepflanzt.cpp|namespace tembra::lauf {|besteht"
  "src/weather/Gepflanzt.cpp|namespace tembra::Import_Data {|faellt"
  "src/platform/os/Gepflanzt.cpp|namespace INIfilefunc {|faellt"
  "src/loadmodels/Gepflanzt.cpp|namespace tembra::Excelarbeit {|faellt"
  "src/loadmodels/ExcelarbeitGepflanzt.cpp|namespace tembra::Excelarbeit {|besteht"
  "src/platform/xl/Gepflanzt.cpp|namespace tembra::xl::rechnen {|besteht")

file(REMOVE_RECURSE ${KOPIE})
file(MAKE_DIRECTORY ${KOPIE})
file(COPY ${QUELLE}/src DESTINATION ${KOPIE})

function(pruefe ergebnis ausgabe)
  execute_process(COMMAND ${CMAKE_COMMAND} -DWURZEL=${KOPIE} -DWIDGETS_KOEPFE=${WIDGETS_KOEPFE} -P ${_regeln}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _aus ERROR_VARIABLE _aus)
  set(${ergebnis} ${_rc} PARENT_SCOPE)
  set(${ausgabe} "${_aus}" PARENT_SCOPE)
endfunction()

pruefe(_rc _aus)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Die unveränderte Kopie verletzt die Regeln schon:\n${_aus}")
endif()

set(_fehler)
foreach(_fall ${_faelle})
  string(REPLACE "|" ";" _teile "${_fall}")
  list(GET _teile 0 _datei)
  list(GET _teile 1 _zeile)
  list(GET _teile 2 _erwartet)
  file(WRITE ${KOPIE}/${_datei} "// planted\n${_zeile}\n")
  pruefe(_rc _aus)
  file(REMOVE ${KOPIE}/${_datei})
  if(_erwartet STREQUAL "faellt")
    string(FIND "${_aus}" "${_datei}" _genannt)
    if(_rc EQUAL 0 OR _genannt EQUAL -1)
      list(APPEND _fehler "${_datei} mit ${_zeile}: die Prüfung hätte fehlschlagen und die Datei nennen müssen\n${_aus}")
    endif()
  elseif(NOT _rc EQUAL 0)
    list(APPEND _fehler "${_datei} mit ${_zeile}: die Prüfung hätte bestehen müssen\n${_aus}")
  endif()
endforeach()
file(REMOVE_RECURSE ${KOPIE})
if(_fehler)
  list(JOIN _fehler "\n" _text)
  message(FATAL_ERROR "${_text}")
endif()
