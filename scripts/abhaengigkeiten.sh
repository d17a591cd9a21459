#!/usr/bin/env bash
# Installs the Debian packages Tembra needs to build, test and run, when missing.
set -euo pipefail
pakete=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlite3-dev libzip-dev
        libpugixml-dev libxlsxwriter-dev googletest libgtest-dev libbenchmark-dev
        libreoffice-calc-nogui fonts-dejavu-core sqlite3 qt6-translations-l10n ghostscript)
fehlt=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlt+=("$p")
done
[ ${#fehlt[@]} -eq 0 ] && exit 0
als_root=()
[ "$(id -u)" -ne 0 ] && als_root=(sudo)
echo "Installiere: ${fehlt[*]}"
"${als_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${als_root[@]}" apt-get install -y -qq --no-install-recommends "${fehlt[@]}"
