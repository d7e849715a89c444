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
