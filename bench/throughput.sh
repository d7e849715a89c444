#!/usr/bin/env bash
# Pass-through throughput of the hosted application's output, side by side in one run:
#   raw pty   `cat` on a bare pseudo-terminal, output only read (the ceiling)
#   pane      `cat` hosted as the resident program hosts it: pseudo-terminal, the pane
#             (plain text written into the cell grid directly, the rest parsed by libvterm's
#             state layer) (bench/pane_cat)
#   libvterm  the same with libvterm parsing everything (pane_cat --libvterm-only)
#   tmux      `cat` inside tmux, whose client draws into a pseudo-terminal (script(1)) that is
#             drained into /dev/null
# for three texts (base64's lines of 76 characters, lines of 4000, short lines in SGR colours
# with truecolor) at 80 x 25 and 200 x 50.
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

make_texts "$size_mb" "$work"

rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
seconds_of() { sed -E 's/.* in ([0-9.]+) s.*/\1/' <<<"$1"; }

run_tmux() {  # rows cols file -> seconds
  local start end
  start=$(date +%s.%N)
  TERM=xterm-256color script -qfec "stty rows $1 cols $2; TMUX= tmux -L $socket -f /dev/null new-session 'cat $3'" \
    /dev/null >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

printf '%-6s %-7s %-9s %9s %8s %7s\n' "text" "size" "what" "seconds" "MB/s" "x raw"
for text in short long sgr; do
  file="$work/$text"
  bytes=$(stat -c %s "$file")
  for size in "25 80" "50 200"; do
    set -- $size
    raw_s=$(seconds_of "$("$pane_cat" --raw --rows="$1" --cols="$2" -- cat "$file")")
    for what in raw pane libvterm tmux; do
      case $what in
        raw) s=$raw_s ;;
        pane) s=$(seconds_of "$("$pane_cat" --rows="$1" --cols="$2" -- cat "$file")") ;;
        libvterm) s=$(seconds_of "$("$pane_cat" --libvterm-only --rows="$1" --cols="$2" -- cat "$file")") ;;
        tmux) s=$(run_tmux "$1" "$2" "$file") ;;
      esac
      printf '%-6s %-7s %-9s %9s %8s %7s\n' "$text" "${1}x$2" "$what" "$s" "$(rate "$bytes" "$s")" \
        "$(awk -v a="$raw_s" -v b="$s" 'BEGIN { printf "%.2f", a / b }')"
    done
  done
done
echo "(about $size_mb MB of each text per run; the pane's figures include parsing, not drawing)"
