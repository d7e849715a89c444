#!/usr/bin/env bash
# How fast an ending signal ends tavp from the calculator's waits, with public tools only
# (python3): tavp runs on a pseudo-terminal at 100 x 30, the calculator is brought into a wait
# that never ends by itself, the signal is sent, and the time until tavp has been reaped is
# taken (the terminal put back, and when resident the child hung up and the socket's directory
# removed, all happen before the exit).
#   waits   the printer's error box (printing on, no printer) and a keystroke program
#           running (LBL A, GTO A), resident over /bin/sh and once (/NOPOP); resident also
#           the wait for a printer that stopped taking bytes (a FIFO whose reader has its
#           4 KiB full and reads no more), before its error box comes
#   signals SIGTERM, SIGHUP, SIGINT
#
#   bench/ending_bench.sh [RUNS]   (default 5; builds the release tavp when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
tavp=$PWD/build/release/src/apps/tavp

. bench/common.sh
build_release tavp "$tavp"
unset TAVRO_TAVP_SOCKET TAV_PRINTER

python3 - "$tavp" "$runs" <<'PY'
import fcntl, os, pty, select, signal, statistics, struct, sys, tempfile, termios, time

tavp, runs = sys.argv[1], int(sys.argv[2])
box = ["\x1bOR", "j", "\r"]
program = list("cacw1w1caq1")
hotkey = "\x1bP"


F_SETPIPE_SZ = 1031


def start(argv, printer=None):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        if printer:
            os.environ["TAV_PRINTER"] = printer
        os.execv(argv[0], argv)
    return pid, fd


def queued(fd):
    count = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return struct.unpack("i", count)[0]


def pump(fd, seconds, until=None):
    seen = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.02)
        if not ready:
            continue
        try:
            seen += os.read(fd, 65536)
        except OSError:
            return seen
        if until is not None and until in seen:
            return seen
    return seen


def one(resident, keys, sig):
    argv = [tavp, "--", "/bin/sh", "-c", "echo ready; read x"] if resident else [tavp, "/NOPOP"]
    stalled = keys is None
    reader = None
    if stalled:
        fifo = os.path.join(tempfile.mkdtemp(), "printer")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(reader, F_SETPIPE_SZ, 4096)
    pid, fd = start(argv, fifo if stalled else None)
    pump(fd, 10, b"ready" if resident else b"F1 for Help")
    if resident:
        os.write(fd, hotkey.encode())
        pump(fd, 10, b"F1 for Help")
    if stalled:
        os.write(fd, b"\x1bOR")  # printing on, then lines printed until the FIFO is full
        pump(fd, 0.2)
        while queued(reader) < 4096:
            os.write(fd, b"j\r")
            pump(fd, 0.005)
        os.write(fd, b"j\r")
        pump(fd, 0.3)  # well inside the printer's 2-second wait
    for key in keys or []:
        os.write(fd, key.encode())
        pump(fd, 0.05)
    pump(fd, 0.3)  # the box drawn, or the program running for a while
    began = time.monotonic()
    os.kill(pid, sig)
    while os.waitpid(pid, os.WNOHANG)[0] == 0:
        if time.monotonic() - began > 5:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(fd)
            return None
        pump(fd, 0.001)
    os.close(fd)
    if reader is not None:
        os.close(reader)
        os.unlink(fifo)
        os.rmdir(os.path.dirname(fifo))
    return (time.monotonic() - began) * 1000


print("%-9s %-16s %-8s %10s %10s %10s" % ("mode", "wait", "signal", "min ms", "median ms", "max ms"))
for resident in (True, False):
    waits = [("error box", box), ("program running", program)]
    if resident:
        waits.append(("printer stalled", None))
    for name, keys in waits:
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            times = [one(resident, keys, sig) for _ in range(runs)]
            if None in times:
                print("%-9s %-16s %-8s  did not end within 5 s" %
                      ("resident" if resident else "once", name, sig.name))
                continue
            print("%-9s %-16s %-8s %10.1f %10.1f %10.1f" %
                  ("resident" if resident else "once", name, sig.name,
                   min(times), statistics.median(times), max(times)))
PY
