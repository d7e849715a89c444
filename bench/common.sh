# Shared set-up of the benchmark scripts (sourced, not run).

# need_tmux SCRIPT: installs tmux as root when it is missing, else says how and stops.
need_tmux() {
  command -v tmux >/dev/null && return 0
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq tmux >&2
  else
    echo "$1: tmux is missing: sudo apt-get install tmux" >&2
    exit 1
  fi
}

# build_release TARGET PATH: builds TARGET of the release preset unless PATH exists.
build_release() {
  [ -x "$2" ] && return 0
  cmake --preset release >/dev/null
  cmake --build --preset release --target "$1" >&2
}

# make_texts SIZE_MB DIR: the three texts the throughput benchmarks cat, about SIZE_MB each,
# in the page cache: DIR/short (base64's lines of 76 characters), DIR/long (lines of 4000)
# and DIR/sgr (short lines in SGR colours: foreground, background and truecolor changing
# every few words).
make_texts() {
  head -c $(($1 * 1000000 * 3 / 4)) /dev/urandom | base64 >"$2/short"
  head -c $(($1 * 1000000 * 3 / 4)) /dev/urandom | base64 -w 4000 >"$2/long"
  python3 - "$2/sgr" "$1" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2]) * 1000000
block = []
for i in range(8000):
    block.append(f"\x1b[3{i % 8}mline {i}\x1b[0m \x1b[1;4{(i // 8) % 8}mbold\x1b[0m "
                 f"\x1b[38;2;{i % 256};{(i * 7) % 256};99mtruecolor words here\x1b[0m\n")
block = "".join(block).encode()
with open(path, "wb") as out:
    for _ in range(size // len(block) + 1):
        out.write(block)
PY
  cat "$2/short" "$2/long" "$2/sgr" >/dev/null
}
