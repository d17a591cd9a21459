#!/usr/bin/env bash
# Installs what is missing, builds Tembra, creates the example data folder
# when it is missing, runs its example job file headless and prints where
# each result workbook was saved.
#
# The example data folder is build/beispiel/: the program runs from there
# (a job file on the command line uses the program's own folder as the data
# folder), so the program and the compaction tool are copied into it.
# Workbooks in its "Prognosen" folder stay: the example job replaces only
# the files of its own names.
#
# TEMBRA_BAU=<build folder> uses a finished build instead of building one;
# TEMBRA_BEISPIEL=<folder> puts the example data folder elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
bau="${TEMBRA_BAU:-}"
if [ -z "$bau" ]; then
  bash scripts/abhaengigkeiten.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMBRA_TESTS=OFF -DTEMBRA_BENCH=OFF > /dev/null
  cmake --build build/release
  bau="$PWD/build/release"
fi

ordner="${TEMBRA_BEISPIEL:-$PWD/build/beispiel}"
if [ ! -f "$ordner/data.ypr" ]; then
  # Only a folder without a database is made anew; nothing of a user's is in it.
  mkdir -p "$ordner"
  "$bau/tools/beispieldaten/tembra-beispieldaten" "$ordner"
fi
cp -f "$bau/src/shell/tembra" "$bau/src/shell/tembra-kompaktieren" "$ordner/"

job="Beispiel-Batch.ini"
echo "Datenordner: $ordner/"
echo "Starte den Beispiel-Batch $job ohne Bildschirm ..."
# The program lists every workbook it saved on standard output, one full path a line.
status=0
gespeichert=$(cd "$ordner" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ./tembra "$job") || status=$?
while IFS= read -r datei; do
  [ -n "$datei" ] && echo "Prognose in $datei gespeichert."
done <<< "$gespeichert"
case "$status" in
  0) echo "Der Beispiel-Batch ist fertig." ;;
  1) echo "Der Beispiel-Batch ist gelaufen, aber nicht jede Prognose ist entstanden (Meldungen oben)." ;;
  *) echo "Der Beispiel-Batch konnte nicht laufen (Rückgabewert $status, Meldungen oben)." ;;
esac
echo "Das Programmfenster: $ordner/tembra (Datenordner ist der Programmordner, oder /dp:<Ordner>)."
exit "$status"
