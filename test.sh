#!/usr/bin/env bash
# Builds Vespera with its tests (installing what is missing) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh --test
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
