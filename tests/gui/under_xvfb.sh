#!/usr/bin/env bash
# Runs a Qt test program on a virtual display of its own (Xvfb) with the openbox window
# manager, as a desktop would: real window-manager placement, activation and stacking of
# the boxes. Exits with the program's status; 77 (skipped) when Xvfb is not installed.
#   under_xvfb.sh PROGRAM [ARGS...]
set -u
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
work=$(mktemp -d /tmp/onefortwo-xvfb-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
else
  echo "openbox is not installed: running without a window manager"
fi
"$@"
