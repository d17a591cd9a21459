#!/usr/bin/env bash
# Installs what is missing, builds Tembra, creates the example data folder
# when it is missing, runs its example job file headless and prints where
# each result workbook was saved.
#
# The example data folder is build/beispiel/: the program runs from there
# (a job file on the command line uses the program's own folder as the data
# folder), so the program and the compaction tool are copied into it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/abhaengigkeiten.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMBRA_BENCH=OFF > /dev/null
cmake --build build/release

ordner="$PWD/build/beispiel"
if [ ! -f "$ordner/data.ypr" ]; then
  rm -rf "$ordner"
  ./build/release/tools/beispieldaten/tembra-beispieldaten "$ordner"
fi
cp -f build/release/src/shell/tembra build/release/src/shell/tembra-kompaktieren "$ordner/"

job="Beispiel-Batch.ini"
echo "Datenordner: $ordner/"
echo "Starte den Beispiel-Batch $job ohne Bildschirm ..."
# Results of an earlier run would be mistaken for this run's.
find "$ordner/Prognosen" -maxdepth 1 -name '*.xlsx' -delete
(cd "$ordner" && QT_QPA_PLATFORM=offscreen ./tembra "$job")

gefunden=0
while IFS= read -r datei; do
  echo "Prognose in $datei gespeichert."
  gefunden=1
done < <(find "$ordner/Prognosen" -maxdepth 1 -name '*.xlsx' | sort)
if [ "$gefunden" -eq 0 ]; then
  echo "Die Beispieldatenbank wurde geöffnet und auf den aktuellen Stand gebracht;"
  echo "eine Ergebnismappe ist dabei nicht entstanden (die Prognose ist noch nicht eingebaut)."
fi
echo "Das Programmfenster: $ordner/tembra (Datenordner ist der Programmordner, oder /dp:<Ordner>)."
