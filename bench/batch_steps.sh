#!/usr/bin/env bash
# Program steps per second of the built tavp in batch mode: the counting loop
#   LBL 0, DSZ, GTO 0   (then the RTN of cleared program memory)
# with I counting down from COUNT in DEC at a word size of 32, started by GSB 0 typed in the
# script, the tape on standard output sent to /dev/null. Every step goes through the
# calculator's real key path: fetched into the key queue, read by nextKey, dispatched, shown on
# the Face in video memory and recorded on the tape. Each pass is three steps (the last one
# skips the GTO and runs the RTN), so COUNT passes are 3 * COUNT steps. After the loop the
# script switches the tape file on and recalls I, which must be 0.
#
#   bench/batch_steps.sh [COUNT]    (default 1000000; builds the release tavp when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-1000000}
tavp=build/release/src/apps/tavp
goal=200000

if [ ! -x "$tavp" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tavp >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'Dec %s Sto I\nP/R Lbl 0 Dsz Gto 0 P/R\nGsb 0\n<F4> I\n' "$count" >"$work/script"

TIMEFORMAT='%R %U %S'
status=0
{ time "$tavp" --batch="$work/script" /WSIZE=32 "/TAPEFILE=$work/end.tap" \
    >/dev/null 2>"$work/err" || status=$?; } 2>"$work/time"
if [ "$status" -ne 0 ]; then
  echo "batch_steps.sh: tavp exited with status $status: $(cat "$work/err")" >&2
  exit 1
fi
# The last result line of the tape file is I after the loop.
last=$(tr -d '\r' <"$work/end.tap" | tail -n 1 | tr -d ' ')
if [ "$last" != "0" ]; then
  echo "batch_steps.sh: I is '$last' after the loop, not 0" >&2
  exit 1
fi

read -r wall user sys <"$work/time"
steps=$((3 * count))
awk -v steps="$steps" -v wall="$wall" -v user="$user" -v sys="$sys" -v goal="$goal" 'BEGIN {
  cpu = user + sys
  rate = steps / wall
  printf "batch DSZ loop: %d program steps\n", steps
  printf "  wall %.2f s, CPU %.2f s (user %.2f, system %.2f)\n", wall, cpu, user, sys
  printf "  %.0f steps per second of wall time, %.0f per second of CPU time (goal >= %d)\n",
         rate, steps / cpu, goal
}'
