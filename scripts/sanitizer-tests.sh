#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build directory of its own and runs the tests there. The build is clang's, with the fuzz targets
# in it too (make test runs them briefly from here), so that one build serves both. The reports of every process (the test
# binaries, and chanbox and chanbox-sim started by the end-to-end tests) go to files, so a fault
# in a child process fails the run even when the test itself did not notice.
#   scripts/sanitizer-tests.sh BUILD_DIR [JOBS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: sanitizer-tests.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}

# A build directory made otherwise (another compiler, no fuzz targets) is made afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CHANBOX_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# Unoptimised with line tables: it builds in half the time, and the sanitizers find the same.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" -DCHANBOX_SANITIZE=ON -DCHANBOX_FUZZ=ON \
    >/dev/null
fi
cmake --build "$build" -j "$jobs" --target all fuzzers

reports="$(cd "$build" && pwd)/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="log_path=$reports/lsan"

status=0
# The packaging tests check files, not code: they run in the normal build only.
(cd "$build" && ctest --output-on-failure -LE packaging) || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizers: reports in $reports:" >&2
  for report in "$reports"/*; do
    echo "---- $(basename "$report")" >&2
    head -60 "$report" >&2
  done
  status=1
fi
if [ $status -eq 0 ]; then echo "sanitizers: every test passed with ASan and UBSan, no report"; fi
exit $status
