#!/usr/bin/env bash
# Builds Vespera (installing what is missing) and runs it with the given
# arguments: /s full screen, /p HANDLE preview, anything else the settings.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh >&2
exec ./build/vespera "$@"
