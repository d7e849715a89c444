#!/usr/bin/env bash
# The tmux pop-up: from Alt+Shift+P typed at a tmux client until the Face is drawn in the
# pop-up (the frame that brings "F1 for Help" has reached the client's terminal), then Esc
# and the pop-up gone; RUNS times, with the state kept between them. Goal: under 50 ms.
#
#   bench/tmux_popup_bench.sh [RUNS]   (default 20; builds the release tavp when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
tavp=$PWD/build/release/src/apps/tavp

. bench/common.sh
need_tmux tmux_popup_bench.sh
build_release tavp "$tavp"

work=$(mktemp -d)
socket="tavro-popup-bench-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TERM=xterm-256color
unset TMUX TAVRO_TAVP_SOCKET

tmux -L "$socket" -f /dev/null new-session -d -s main -x 100 -y 30 \
  -e "XDG_STATE_HOME=$work/state" /bin/sh
"$tavp" --tmux-bind >"$work/bind.conf"
tmux -L "$socket" source-file "$work/bind.conf"

python3 - "$socket" "$runs" <<'PY'
import os, pty, select, statistics, sys, time, fcntl, struct, termios

socket, runs = sys.argv[1], int(sys.argv[2])
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
    os.execvp("tmux", ["tmux", "-L", socket, "attach", "-t", "main"])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))

def read_until(pattern, guard=10.0):
    """Reads the client's terminal until pattern arrives; the time it arrived."""
    seen = b""
    end = time.monotonic() + guard
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            seen += os.read(fd, 65536)
            if pattern in seen:
                return time.monotonic()
    raise SystemExit("tmux_popup_bench: %r did not arrive" % pattern)

def drain(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            os.read(fd, 65536)

def warm_up():
    """One pop-up that is not timed. The client asks its terminal things this one never
    answers, and while it waits it may take Alt+Shift+P for the start of an answer: the key is
    typed again until the Face comes."""
    for _ in range(10):
        os.write(fd, b"\x1bP")
        try:
            read_until(b"F1 for Help", 2.0)
            break
        except SystemExit:
            continue
    else:
        raise SystemExit("tmux_popup_bench: no pop-up came")
    os.write(fd, b"\x1b")
    drain(0.8)

drain(5.0)  # the client's questions to its terminal time out first
warm_up()
times = []
for _ in range(runs):
    start = time.monotonic()
    os.write(fd, b"\x1bP")
    times.append((read_until(b"F1 for Help") - start) * 1000)
    os.write(fd, b"\x1b")
    drain(0.8)  # tmux holds a lone Esc for its escape-time (500 ms) before passing it on
print("runs (ms): " + " ".join("%.0f" % t for t in times))
times.sort()
print("== tmux pop-up: Alt+Shift+P to the Face drawn, %d runs (goal < 50 ms)" % runs)
print("median %.1f ms   min %.1f ms   max %.1f ms" % (statistics.median(times), times[0], times[-1]))
PY
