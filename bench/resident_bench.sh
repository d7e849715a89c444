#!/usr/bin/env bash
# Resident tavp beside a bare pseudo-terminal and tmux, in one run, with public tools only
# (script, tmux, python3):
#   throughput  `cat` of SIZE_MB of short text lines, long lines and text with SGR colours at
#               80 x 25 and 200 x 50: on a bare pseudo-terminal, through bench/pty_relay
#               (the floor of a second pseudo-terminal), resident tavp (the pass-through),
#               tavp --redraw and tmux, each drawing into a pseudo-terminal
#               (script(1)) whose output is counted (wc -c) as fast as it comes; the bytes
#               delivered are shown beside the time
#   idle        a resident tavp hosting an idle shell, and a tmux server and client with an
#               idle shell, side by side for IDLE_S seconds: CPU seconds and context switches
#   key echo    a key typed into `cat` until its echo comes back, bare, through tavp and
#               through bench/pty_relay (a host that only polls, reads and writes: the floor
#               of any program that hosts the child on a pseudo-terminal of its own)
#   first prompt  from the start to an interactive shell's first prompt, bare, through tavp
#               and through pty_relay
#   pop-up      Alt+Shift+P until the Face is fully drawn, over an idle shell and over a child
#               flooding output; RUNS times each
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
relay=$PWD/build/release/bench/pty_relay

. bench/common.sh
need_tmux resident_bench.sh
build_release tavp "$tavp"
build_release pty_relay "$relay"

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

make_texts "$size_mb" "$work"
short="$work/short" long="$work/long" sgr="$work/sgr"

now() { date +%s.%N; }
# in_pty rows cols command: runs command on a pseudo-terminal of that size; prints the wall
# seconds and the bytes the terminal received.
in_pty() {
  local start end count
  start=$(now)
  count=$(script -qfec "stty rows $1 cols $2; $3" /dev/null | wc -c)
  end=$(now)
  awk -v a="$start" -v b="$end" -v c="$count" 'BEGIN { printf "%.3f %d", b - a, c }'
}
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }

echo "== throughput: cat of about $size_mb MB, drawn into a pseudo-terminal that is read as fast as it comes"
printf '%-10s %-7s %-12s %9s %8s %12s %7s\n' "text" "size" "what" "seconds" "MB/s" "delivered" "x bare"
for text in short long sgr; do
  file=${!text}
  bytes=$(stat -c %s "$file")
  for size in "25 80" "50 200"; do
    set -- $size
    read -r bare_s bare_n <<<"$(in_pty "$1" "$2" "cat $file")"
    for what in bare relay tavp redraw tmux; do
      case $what in
        bare) s=$bare_s n=$bare_n ;;
        relay) read -r s n <<<"$(in_pty "$1" "$2" "$relay cat $file")" ;;
        tavp) read -r s n <<<"$(in_pty "$1" "$2" "$tavp -- cat $file")" ;;
        redraw) read -r s n <<<"$(in_pty "$1" "$2" "$tavp --redraw -- cat $file")" ;;
        tmux) read -r s n <<<"$(in_pty "$1" "$2" "tmux -L $socket -f /dev/null new-session 'cat $file'")" ;;
      esac
      printf '%-10s %-7s %-12s %9s %8s %12s %7s\n' "$text" "${1}x$2" "$what" "$s" \
        "$(rate "$bytes" "$s")" "$n" "$(awk -v a="$bare_s" -v b="$s" 'BEGIN { printf "%.2f", a / b }')"
    done
  done
done
echo "(goal: tavp at least 0.6 x bare in every case, delivering every byte: the bare count plus the banner;"
echo " the relay's ratio is what any host on a pseudo-terminal of its own reaches here)"
rm -f "$short" "$long" "$sgr"

# ---- idle, pop-up latency, memory ----

python3 - "$tavp" "$socket" "$idle_s" "$runs" "$relay" <<'PY'
import os, pty, select, signal, subprocess, sys, time, fcntl, struct, termios

tavp, socket, idle_s, runs = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
relay = sys.argv[5]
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

def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else float("nan")

def echo_ms(fd, runs):
    """A key typed until its echo comes back, runs times: the median in ms."""
    times = []
    for i in range(runs):
        drain([fd], 0.05)
        key = b"abcdefghij"[i % 10:i % 10 + 1]
        start = time.monotonic()
        os.write(fd, key)
        seen = b""
        while key not in seen:
            if not select.select([fd], [], [], 2.0)[0]:
                break
            seen += os.read(fd, 65536)
        times.append((time.monotonic() - start) * 1000)
    return median(times)

def first_prompt_ms(argv):
    start = time.monotonic()
    pid, fd = spawn(argv)
    seen = b""
    while b"ready> " not in seen:
        if not select.select([fd], [], [], 5.0)[0]:
            break
        seen += os.read(fd, 65536)
        if b"\x1b[6n" in seen:  # where the cursor is, as a terminal answers it
            os.write(fd, b"\x1b[1;1R")
            seen = seen.replace(b"\x1b[6n", b"")
    took = (time.monotonic() - start) * 1000
    os.kill(pid, signal.SIGHUP)
    os.waitpid(pid, 0)
    return took

print(f"\n== key echo: a key into cat until its echo is back, median of {runs * 5}")
hosts = {"bare": [], "relay": [relay], "tavp": [tavp, "--"]}
echoing = {name: spawn(host + ["cat"]) for name, host in hosts.items()}
drain([fd for _, fd in echoing.values()], 1.0)
echo = {name: echo_ms(fd, runs * 5) for name, (_, fd) in echoing.items()}
print(f"bare {echo['bare']:.3f} ms  relay {echo['relay']:.3f} ms  tavp {echo['tavp']:.3f} ms  "
      f"ratio {echo['tavp'] / echo['bare']:.2f} (goal <= 1.5; the relay's, the floor: "
      f"{echo['relay'] / echo['bare']:.2f}; tavp over the relay {echo['tavp'] / echo['relay']:.2f})")
for pid, _ in echoing.values():
    os.kill(pid, signal.SIGHUP)
    os.waitpid(pid, 0)

print(f"\n== first prompt: from the start to an interactive shell's prompt, median of {runs}")
os.environ["PS1"] = "ready> "
shell = ["/bin/sh", "-i"]
first = {name: median([first_prompt_ms(host + shell) for _ in range(runs)])
         for name, host in hosts.items()}
print(f"bare {first['bare']:.1f} ms  relay {first['relay']:.1f} ms  tavp {first['tavp']:.1f} ms  "
      f"ratio {first['tavp'] / first['bare']:.2f} (goal <= 2; the relay's "
      f"{first['relay'] / first['bare']:.2f}; tavp's includes its banner and the cursor query)")

def popup_ms(fd, flooding):
    """Alt+Shift+P until the frame that brings "F1 for Help" is in, then Esc."""
    drain([fd], 0.2)
    start = time.monotonic()
    os.write(fd, b"\x1bP")
    seen, last = b"", None
    while b"F1 for Help" not in seen:
        if not select.select([fd], [], [], 2.0)[0]:
            return None
        seen = seen[-64:] + os.read(fd, 65536)
        last = time.monotonic()
    if not flooding:
        while select.select([fd], [], [], 0)[0]:
            os.read(fd, 65536)
            last = time.monotonic()
    os.write(fd, b"\x1b")
    return (last - start) * 1000

print(f"\n== pop-up latency: Alt+Shift+P to the Face fully drawn, {runs} runs")
latencies = sorted(ms for ms in (popup_ms(tavp_fd, False) for _ in range(runs)) if ms is not None)
if latencies:
    print(f"over an idle shell: median {median(latencies):.2f} ms  max {latencies[-1]:.2f} ms  "
          f"min {latencies[0]:.2f} ms  ({len(latencies)} of {runs} popped up)")
else:
    print("the Face never appeared")
flood_pid, flood_fd = spawn([tavp, "--", "/bin/sh", "-c", "while :; do seq 1 1000000; done"])
drain([flood_fd], 1.0)
flooded = [ms for ms in (popup_ms(flood_fd, True) for _ in range(runs)) if ms is not None]
flooded.sort()
if flooded:
    print(f"while the child floods: median {median(flooded):.2f} ms  "
          f"p99 {flooded[min(len(flooded) - 1, len(flooded) * 99 // 100)]:.2f} ms  "
          f"max {flooded[-1]:.2f} ms ({len(flooded)} of {runs}; goal < 20 ms)")
os.kill(flood_pid, signal.SIGHUP)

for pid in (tavp_pid, tmux_pid):
    try:
        os.kill(pid, signal.SIGHUP)
    except ProcessLookupError:
        pass
PY
