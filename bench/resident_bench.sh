#!/usr/bin/env bash
# The resident program beside tmux, in one run, with public tools only (script, tmux, python3):
#   throughput  `cat` of a text file inside the hosted application (tavp -- cat FILE) and
#               inside tmux, each drawing into a pseudo-terminal (script(1)) drained into
#               /dev/null as fast as it comes; a bare pseudo-terminal as the ceiling
#   idle        a resident tavp hosting an idle shell, and a tmux server and client with an
#               idle shell, side by side for IDLE_S seconds: CPU seconds and context switches
#               of each process (/proc/PID/stat, /proc/PID/status)
#   pop-up      Alt+Shift+P over an idle shell until the Face is fully drawn (the frame that
#               brings "F1 for Help" has arrived), then Esc; RUNS times
#   memory      resident set size (VmRSS) of tavp beside the tmux server and client together
#
#   bench/resident_bench.sh [SIZE_MB [IDLE_S [RUNS]]]   (defaults 200, 30, 20; builds the
#                                                        release tavp when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."

size_mb=${1:-200}
idle_s=${2:-30}
runs=${3:-20}
tavp=$PWD/build/release/src/apps/tavp

. bench/common.sh
need_tmux resident_bench.sh
build_release tavp "$tavp"

work=$(mktemp -d)
socket="tavro-bench-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TERM=xterm-256color
unset TMUX TAVRO_TAVP_SOCKET

# ---- throughput ----

# Plain text lines of 76 characters, as base64 writes them.
file="$work/text"
head -c $((size_mb * 1000000 * 3 / 4)) /dev/urandom | base64 >"$file"
bytes=$(stat -c %s "$file")
cat "$file" >/dev/null  # into the page cache

now() { date +%s.%N; }
seconds_of() {  # command... -> wall seconds
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
in_pty() {  # rows cols command: runs command on a pseudo-terminal of that size, output dropped
  script -qfec "stty rows $1 cols $2; $3" /dev/null
}

echo "== throughput: cat of $bytes bytes of text, drawn into a pseudo-terminal drained to /dev/null"
printf '%-10s %-8s %10s %8s\n' "what" "size" "seconds" "MB/s"
for size in "25 80" "50 200"; do
  set -- $size
  raw_s=$(seconds_of in_pty "$1" "$2" "cat $file")
  tavp_s=$(seconds_of in_pty "$1" "$2" "$tavp -- cat $file")
  tmux_s=$(seconds_of in_pty "$1" "$2" "tmux -L $socket -f /dev/null new-session 'cat $file'")
  printf '%-10s %-8s %10s %8s\n' "bare pty" "${1}x$2" "$raw_s" "$(rate "$raw_s")"
  printf '%-10s %-8s %10s %8s\n' "tavp" "${1}x$2" "$tavp_s" "$(rate "$tavp_s")"
  printf '%-10s %-8s %10s %8s\n' "tmux" "${1}x$2" "$tmux_s" "$(rate "$tmux_s")"
  awk -v p="$tavp_s" -v t="$tmux_s" 'BEGIN { printf "tavp / tmux throughput: %.2f (goal >= 1)\n", t / p }'
done
rm -f "$file"

# ---- idle, pop-up latency, memory ----

python3 - "$tavp" "$socket" "$idle_s" "$runs" <<'PY'
import os, pty, select, signal, subprocess, sys, time, fcntl, struct, termios

tavp, socket, idle_s, runs = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
ticks = os.sysconf("SC_CLK_TCK")

def spawn(argv, rows=25, cols=80):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return pid, fd

def drain(fds, seconds):
    """Reads whatever the terminals get for that long (the user's terminal, always ready)."""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return
        ready, _, _ = select.select(fds, [], [], left)
        for fd in ready:
            try:
                os.read(fd, 65536)
            except OSError:
                fds.remove(fd)

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime

def status(pid, key):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0

def switches(pid):
    return status(pid, "voluntary_ctxt_switches") + status(pid, "nonvoluntary_ctxt_switches")

def sample(pids):
    return {p: (cpu_seconds(p), switches(p)) for p in pids}

env = dict(os.environ)
tavp_pid, tavp_fd = spawn([tavp, "--", "/bin/sh", "-i"])
tmux_pid, tmux_fd = spawn(["tmux", "-L", socket, "-f", "/dev/null", "new-session", "/bin/sh -i"])
drain([tavp_fd, tmux_fd], 2.0)
server = int(subprocess.run(["tmux", "-L", socket, "display-message", "-p", "#{pid}"],
                            capture_output=True, text=True).stdout.strip())
watched = {"tavp": tavp_pid, "tmux server": server, "tmux client": tmux_pid}

print(f"\n== idle: an idle shell for {idle_s:.0f} s")
before = sample(watched.values())
drain([tavp_fd, tmux_fd], idle_s)
after = sample(watched.values())
print(f"{'process':<12} {'CPU s':>8} {'switches':>9} {'per s':>7}")
for name, pid in watched.items():
    cpu = after[pid][0] - before[pid][0]
    sw = after[pid][1] - before[pid][1]
    print(f"{name:<12} {cpu:>8.2f} {sw:>9d} {sw / idle_s:>7.2f}")
print("(goal for tavp: no CPU and at most one wake-up a second)")

print(f"\n== memory (VmRSS, kB)")
tavp_rss = status(tavp_pid, "VmRSS")
tmux_rss = status(server, "VmRSS") + status(tmux_pid, "VmRSS")
print(f"tavp {tavp_rss}  tmux server+client {tmux_rss}  ratio {tavp_rss / tmux_rss:.2f} (goal <= 1)")

print(f"\n== pop-up latency: Alt+Shift+P to the Face fully drawn, {runs} runs")
latencies = []
for _ in range(runs):
    drain([tavp_fd], 0.2)
    start = time.monotonic()
    os.write(tavp_fd, b"\x1bP")
    seen, last = b"", None
    while b"F1 for Help" not in seen:
        ready, _, _ = select.select([tavp_fd], [], [], 2.0)
        if not ready:
            break
        seen += os.read(tavp_fd, 65536)
        last = time.monotonic()
    # The rest of the frame that brought it is there already.
    while select.select([tavp_fd], [], [], 0)[0]:
        os.read(tavp_fd, 65536)
        last = time.monotonic()
    if b"F1 for Help" in seen:
        latencies.append((last - start) * 1000)
    os.write(tavp_fd, b"\x1b")
    drain([tavp_fd], 0.2)
latencies.sort()
if latencies:
    print(f"median {latencies[len(latencies) // 2]:.2f} ms  max {latencies[-1]:.2f} ms  "
          f"min {latencies[0]:.2f} ms  ({len(latencies)} of {runs} popped up; goal < 20 ms)")
else:
    print("the Face never appeared")

for pid in (tavp_pid, tmux_pid):
    try:
        os.kill(pid, signal.SIGHUP)
    except ProcessLookupError:
        pass
PY
