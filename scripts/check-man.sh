#!/usr/bin/env bash
# Fails, with mandoc's messages, when a manual page of the tree draws any
# message from mandoc's lint, down to its style notes (a line longer than 80
# bytes, a date it cannot read): errors, warnings and style alike.
#   scripts/check-man.sh [PAGE...]   (default: the pages *.1 of the top directory)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v mandoc >/dev/null || { echo "tabfit: check-man: mandoc is not installed" >&2; exit 1; }
if [ $# -eq 0 ]; then set -- *.1; fi
# -W style: every level of message is reported, and any of them makes the status non-zero.
if ! mandoc -T lint -W style "$@"; then
  echo "tabfit: check-man: mandoc -T lint finds fault with the manual pages above" >&2
  exit 1
fi
echo "check-man: $# manual pages pass mandoc -T lint"
