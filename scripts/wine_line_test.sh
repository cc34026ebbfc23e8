#!/usr/bin/env bash
# Runs the Windows line tests (build-windows/tests/line_tests.exe) under Wine against the
# Linux onefortwo-sim (build/src/sim/onefortwo-sim), and keeps the simulators they poll:
#   "pty": onefortwo-sim on a new pseudo-terminal, which the Wine prefix maps to COM7
#          through the symbolic link dosdevices/com7;
#   "tcp": onefortwo-sim --tcp on a loopback port, the same port every time it starts.
# The tests ask for what they need on their standard output ("@@ start pty", "@@ kill tcp",
# "@@ sim pty hv A on"; see tests/support/line_driver.h) and read the answer on their
# standard input; every other line they print is passed on. The simulators are stopped at
# the end. Expects WINEPREFIX (an existing prefix), WINE (the wine64 loader) and the two
# builds; exits with the tests' status.
set -uo pipefail
cd "$(dirname "$0")/.."

sim=build/src/sim/onefortwo-sim
tests=build-windows/tests/line_tests.exe
: "${WINEPREFIX:?}" "${WINE:?}"
work=$(mktemp -d /tmp/onefortwo-wine-line-XXXXXX)
com_port=COM7
com_link="$WINEPREFIX/dosdevices/com7"

declare -A sim_pid sim_in sim_out
tcp_port=

# Starts a fresh simulator of `kind` (pty or tcp), ending the one before; prints nothing,
# returns non-zero when it did not start.
start_sim() {
  local kind=$1 args=(--warmup 500) name
  kill_sim "$kind"
  rm -f "$work/$kind.in" "$work/$kind.out"
  mkfifo "$work/$kind.in" "$work/$kind.out"
  if [ "$kind" = tcp ]; then args+=(--tcp "127.0.0.1:${tcp_port:-0}"); fi
  "$sim" "${args[@]}" <"$work/$kind.in" >"$work/$kind.out" 2>>"$work/$kind.err" &
  sim_pid[$kind]=$!
  exec {fd_in}>"$work/$kind.in"
  exec {fd_out}<"$work/$kind.out"
  sim_in[$kind]=$fd_in
  sim_out[$kind]=$fd_out
  IFS= read -r -t 5 -u "$fd_out" name || return 1
  if [ "$kind" = tcp ]; then
    tcp_port=${name##*:}
  else
    ln -sfn "$name" "$com_link"  # COM7 is this pseudo-terminal from now on
  fi
}

kill_sim() {
  local kind=$1
  if [ -n "${sim_pid[$kind]:-}" ]; then
    kill -KILL "${sim_pid[$kind]}" 2>/dev/null
    wait "${sim_pid[$kind]}" 2>/dev/null
    eval "exec ${sim_in[$kind]}>&- ${sim_out[$kind]}<&-"
    sim_pid[$kind]=
  fi
}

# One command to the simulator; prints the last line of its answer.
sim_command() {
  local kind=$1 line=$2 answer
  if [ -z "${sim_pid[$kind]:-}" ]; then echo "error: no simulator"; return; fi
  printf '%s\n' "$line" >&"${sim_in[$kind]}"
  while IFS= read -r -t 5 -u "${sim_out[$kind]}" answer; do
    case $answer in ok* | error*) echo "$answer"; return ;; esac
  done
  echo "error: no answer from the simulator"
}

answer_request() {
  local request=$1
  case $request in
    "start pty" | "start tcp") if start_sim "${request#start }"; then echo ok; else echo "error: did not start"; fi ;;
    "kill pty" | "kill tcp") kill_sim "${request#kill }"; echo ok ;;
    "sim pty "* | "sim tcp "*) local rest=${request#sim }; sim_command "${rest%% *}" "${rest#* }" ;;
    *) echo "error: unknown request" ;;
  esac
}

cleanup() {
  kill_sim pty
  kill_sim tcp
  rm -rf "$work"
  rm -f "$com_link"
}
trap cleanup EXIT

# A first tcp simulator fixes the port the tests reach it on.
start_sim tcp || { echo "wine_line_test: onefortwo-sim --tcp did not start" >&2; exit 1; }
start_sim pty || { echo "wine_line_test: onefortwo-sim did not start" >&2; exit 1; }

coproc TESTS { ONEFORTWO_LINE_PORT=$com_port ONEFORTWO_LINE_TCP="tcp:127.0.0.1:$tcp_port" \
               exec "$WINE" "$tests" "$@" 2>&1; }
tests_pid=$TESTS_PID
to_tests=${TESTS[1]}
while IFS= read -r line <&"${TESTS[0]}"; do
  line=${line%$'\r'}
  case $line in
    "@@ "*) answer_request "${line#@@ }" >&"$to_tests" ;;
    *) printf '%s\n' "$line" ;;
  esac
done
wait "$tests_pid"
