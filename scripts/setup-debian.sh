#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, when it is missing, and the packages named as arguments.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-liberation fonts-dejavu-core poppler-utils
          libxlsxwriter-dev libzip-dev python3-openpyxl python3-xlsxwriter xvfb qt6-tools-dev libqt6opengl6-dev)
# Further packages a caller needs (scripts/ci-extra.sh: clang and its fuzzer runtime).
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
