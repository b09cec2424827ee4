#!/usr/bin/env bash
# Builds Vespera for Linux and Windows with its tests (installing what is
# missing) and runs every test, the Windows program's under Wine; then builds
# the same suite with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, together with the libFuzzer targets, in build-sanitize/ and
# runs that too.
set -euo pipefail
cd "$(dirname "$0")"
# The Windows program first (build-windows/), which the Wine tests of the
# ordinary run start.
./scripts/build-windows.sh
./scripts/setup.sh --test
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)")

# Clang, for libFuzzer; optimised a little and with line numbers, for
# readable reports. Any report, a leak of the program's own or a crash found
# by a fuzz target fails its test.
cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
      -DVESPERA_SANITIZE=ON -DVESPERA_FUZZ=ON -DVESPERA_BUILD_BENCH=OFF
cmake --build build-sanitize --parallel "$(nproc)"
# LeakSanitizer's own thread-stopping tracer now and then crashes while it
# checks a real program's leaks at exit ("Tracer caught signal 11", "LeakSanitizer
# has encountered a fatal error"), a fault of the tool rather than the program:
# a test that fails is run once more, and fails the run if it fails again.
(cd build-sanitize && ctest --output-on-failure --timeout 600 -j "$(nproc)" --repeat until-pass:2)
