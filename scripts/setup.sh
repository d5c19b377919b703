#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing: with
# apt-get when running as root, otherwise prints the apt-get line and stops.
# Silent when nothing is missing.
#   scripts/setup.sh [PACKAGE...]   the program's packages, and these besides
set -euo pipefail

packages=(g++ make cmake libf2c2-dev libblas-dev libcli11-dev libcsv-dev nlohmann-json3-dev
          libboost-math-dev libglpk-dev)
for extra in "$@"; do packages+=("$extra"); done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "tabfit: missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "tabfit: set-up: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ -n "${VERBOSE:-}" ]; then
  apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
elif ! { apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1; then
  cat "$log" >&2
  echo "tabfit: set-up: apt-get failed" >&2
  exit 1
fi
