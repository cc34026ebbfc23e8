#!/usr/bin/env bash
# Builds the parts of the station that need no Qt for Windows with MinGW-w64 into
# build-windows/ (the core, the platform layer with the Win32 serial device and Winsock,
# the simulator onefortwo-sim.exe, the journal's lock, their tests) and runs the tests
# under Wine, in a Wine prefix of its own in a temporary folder, removed at the end:
#   - core_tests, platform_tests, journal_lock_tests;
#   - line_tests: the station through the Win32 comm API on COM7, which the prefix maps to
#     the pseudo-terminal of the Linux onefortwo-sim, and over Winsock to the Linux
#     onefortwo-sim --tcp (scripts/wine_line_test.sh keeps the simulators);
#   - the Linux station's end-to-end scenarios against onefortwo-sim.exe --tcp under Wine.
# Ends with the line "windows: N passed, M failed" and fails when a test failed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=2
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONEFORTWO_GUI=OFF -DONEFORTWO_BENCH=OFF \
  -DONEFORTWO_JOURNAL=OFF "${launcher[@]}" >/dev/null
cmake --build build-windows -j"$jobs"

# The Linux simulator the line tests poll, and the Linux station's tests that poll the
# Windows simulator (already there after scripts/test.sh's Linux build).
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build build -j"$jobs" --target onefortwo-sim sim_tests

# Debian 12 puts the 64-bit loader beside wineserver, not on the PATH.
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
WINEPREFIX=$(mktemp -d /tmp/onefortwo-wine-XXXXXX)
# Quiet, and no offer to download Mono or Gecko: nothing here needs them.
export WINE WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true  # this prefix's server only
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
echo "windows: making the Wine prefix $WINEPREFIX"
"$WINE" wineboot --init >/dev/null 2>&1 || true
"$WINESERVER" -w 2>/dev/null || true

total_passed=0
total_failed=0
logs=build-windows/test-logs
mkdir -p "$logs"
# Runs one test program (the command after the name), its output in $logs/NAME.log, and
# adds its GoogleTest counts; a program that ends without its summary counts as a failure.
run_tests() {
  local name=$1 status=0 passed failed
  shift
  echo "windows: $name"
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$logs/$name.log" | tail -1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$logs/$name.log" | tail -1)
  passed=${passed:-0}
  failed=${failed:-0}
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1
    echo "windows: $name ended with status $status before its summary"
  fi
  if [ "$failed" -ne 0 ]; then
    grep -E '^\[  FAILED  \]|Failure$|^  |^Expected|Which is' "$logs/$name.log" | head -60 || true
  fi
  echo "windows: $name: $passed passed, $failed failed"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
}

run_tests core_tests "$WINE" build-windows/tests/core_tests.exe
run_tests platform_tests "$WINE" build-windows/tests/platform_tests.exe
run_tests journal_lock_tests "$WINE" build-windows/tests/journal_lock_tests.exe
run_tests line_tests bash scripts/wine_line_test.sh
ONEFORTWO_WINE_SIM=$PWD/build-windows/src/sim/onefortwo-sim.exe \
  run_tests linux_station_on_windows_sim build/tests/sim_tests --gtest_filter='*WindowsSimUnderWine*'

echo "windows: $total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
