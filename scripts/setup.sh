#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing: with
# apt-get when running as root, otherwise prints the apt-get line and stops.
set -euo pipefail

packages=(g++ make cmake libf2c2-dev libblas-dev liblapack-dev libgtest-dev libcli11-dev libcsv-dev)
for extra in "$@"; do packages+=("$extra"); done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "tabfit: missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
