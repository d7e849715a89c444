#!/usr/bin/env bash
# Program steps per second of the built tavs in batch mode: the counting loop
#   LBL 0, DSE, GTO 0   (then the RTN of the program's last step)
# with I = COUNT.00001 (counter COUNT, goal 0, decrement 1), started by GSB 0 typed in the
# script, the tape on standard output sent to /dev/null. Every step goes through the
# calculator's real key path: queued from program memory, read by nextKey, dispatched, shown
# on the Face in video memory and recorded on the tape. Each pass is three steps (the last one
# skips the GTO and runs the RTN), so COUNT passes are 3 * COUNT steps and COUNT DSE steps.
# After the loop the script switches the tape file on and recalls I, which must be 0.00001
# (within the binary rounding of COUNT.00001).
#
#   bench/scientific_batch_steps.sh [COUNT]   (default 1000000; builds the release tavs when
#                                               missing)
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-1000000}
tavs=build/release/src/apps/tavs
goal=200000

if [ ! -x "$tavs" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tavs >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# COUNT.00001 has more characters than an entry takes: COUNT, then .00001 added.
printf '%s ENTER .00001 + Sto I\nP/R Lbl 0 Dse Gto 0 Rtn P/R\nGsb 0\nFix 5 <F4> Rcl I\n' \
  "$count" >"$work/script"

TIMEFORMAT='%R %U %S'
status=0
{ time "$tavs" --batch="$work/script" "/TAPEFILE=$work/end.tap" \
    >/dev/null 2>"$work/err" || status=$?; } 2>"$work/time"
if [ "$status" -ne 0 ]; then
  echo "scientific_batch_steps.sh: tavs exited with status $status: $(cat "$work/err")" >&2
  exit 1
fi
# The last result line of the tape file is I after the loop.
last=$(tr -d '\r' <"$work/end.tap" | tail -n 1 | tr -d ' ')
if ! awk -v v="$last" 'BEGIN { d = v - 0.00001; exit !(d < 1e-9 && d > -1e-9) }'; then
  echo "scientific_batch_steps.sh: I is '$last' after the loop, not 0.00001" >&2
  exit 1
fi

read -r wall user sys <"$work/time"
steps=$((3 * count))
awk -v count="$count" -v steps="$steps" -v wall="$wall" -v user="$user" -v sys="$sys" \
    -v goal="$goal" 'BEGIN {
  cpu = user + sys
  printf "batch DSE loop: %d DSE steps, %d program steps\n", count, steps
  printf "  wall %.2f s, CPU %.2f s (user %.2f, system %.2f)\n", wall, cpu, user, sys
  printf "  %.0f steps per second of wall time, %.0f per second of CPU time (goal >= %d)\n",
         steps / wall, steps / cpu, goal
}'
