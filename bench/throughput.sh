#!/usr/bin/env bash
# Pass-through throughput of the hosted application's output, side by side in one run:
#   raw pty   `cat` on a bare pseudo-terminal, output only read (the ceiling)
#   pane      `cat` hosted as the resident program hosts it: pseudo-terminal, libvterm's
#             state layer and the cell grid (bench/pane_cat)
#   tmux      `cat` inside tmux, whose client draws into a pseudo-terminal (script(1)) that is
#             drained into /dev/null
# at 80 x 25 and 200 x 50.
#
#   bench/throughput.sh [SIZE_MB]     (default 200; needs a release build of pane_cat, made
#                                      here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

size_mb=${1:-200}
pane_cat=build/release/bench/pane_cat

. bench/common.sh
need_tmux throughput.sh
build_release pane_cat "$pane_cat"

work=$(mktemp -d)
socket="tavro-bench-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Plain text lines of 76 characters, as base64 writes them.
file="$work/text"
head -c $((size_mb * 1000000 * 3 / 4)) /dev/urandom | base64 >"$file"
bytes=$(stat -c %s "$file")
cat "$file" >/dev/null  # into the page cache

now() { date +%s.%N; }
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }

run_tmux() {  # rows cols -> seconds
  local start end
  start=$(now)
  TERM=xterm-256color script -qfec "stty rows $1 cols $2; TMUX= tmux -L $socket -f /dev/null new-session 'cat $file'" \
    /dev/null >/dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

printf '%-9s %-8s %10s %8s\n' "what" "size" "seconds" "MB/s"
for size in "25 80" "50 200"; do
  set -- $size
  raw=$("$pane_cat" --raw --rows="$1" --cols="$2" -- cat "$file")
  pane=$("$pane_cat" --rows="$1" --cols="$2" -- cat "$file")
  tmux_s=$(run_tmux "$1" "$2")
  raw_s=$(sed -E 's/.* in ([0-9.]+) s.*/\1/' <<<"$raw")
  pane_s=$(sed -E 's/.* in ([0-9.]+) s.*/\1/' <<<"$pane")
  printf '%-9s %-8s %10s %8s\n' "raw pty" "${1}x$2" "$raw_s" "$(rate "$raw_s")"
  printf '%-9s %-8s %10s %8s\n' "pane" "${1}x$2" "$pane_s" "$(rate "$pane_s")"
  printf '%-9s %-8s %10s %8s\n' "tmux" "${1}x$2" "$tmux_s" "$(rate "$tmux_s")"
  awk -v p="$pane_s" -v t="$tmux_s" 'BEGIN { printf "pane / tmux: %.2f\n", t / p }'
done
echo "($bytes bytes of text per run; the pane's figure includes parsing, not drawing)"
