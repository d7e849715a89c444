// Hosts a command on a pseudo-terminal as the resident program does and drains its output as
// fast as it comes, printing the throughput. With --raw the output is only read (the bare
// pseudo-terminal); otherwise it is parsed into the pane, with plain text written into the grid
// directly unless --libvterm-only (libvterm parses everything, for comparison).
//
//   pane_cat [--raw | --libvterm-only] [--rows=R] [--cols=C] -- COMMAND ARGS...
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/pty_process.h"
#include "host/vterm_pane.h"

namespace {

// Runs a command on a pseudo-terminal, reads its output to the end and prints bytes, seconds and
// rate. The parsed options choose between two drain loops: one only counts what it reads, the
// other pumps it into a pane. Both sleep in poll when nothing is waiting, and return the byte
// total the rate is worked out from. The exit value is 2 for bad usage, 1 when the command cannot
// start, otherwise what waitForExit gives.
struct Options {
  bool raw = false;
  bool libvtermOnly = false;
  host::PtySize size;
  std::vector<std::string> command;
};

// Stops at the first -- so that the command's own options are left alone; an unknown word before
// it fails the parse. A size without leading digits becomes 0 through atoi and is refused by the
// last test, as is an empty command.
bool parseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--libvterm-only") {
      options.libvtermOnly = true;
    } else if (arg.starts_with("--rows=")) {
      options.size.rows = std::atoi(argv[i] + 7);
    } else if (arg.starts_with("--cols=")) {
      options.size.cols = std::atoi(argv[i] + 7);
    } else {
      return false;
    }
  }
  for (; i < argc; ++i) options.command.emplace_back(argv[i]);
  return !options.command.empty() && options.size.rows > 0 && options.size.cols > 0;
}

// Waits without a time limit. poll reports a hangup even though only POLLIN is asked for, so the
// child's end wakes it too.
void waitForOutput(int fd) {
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, -1);
}

uint64_t drainRaw(host::PtyProcess& process) {
  std::array<char, 64 * 1024> buffer;
  uint64_t total = 0;
  for (;;) {
    const host::ReadResult read = process.readOutput(buffer);
    if (read.status == host::ReadStatus::ended) return total;
    if (read.status == host::ReadStatus::wouldBlock) waitForOutput(process.masterFd());
    total += read.bytes;
  }
}

uint64_t drainIntoPane(host::PtyProcess& process, host::VtermPane& pane) {
  uint64_t total = 0;
  for (;;) {
    const host::PumpResult pumped = host::pumpOutput(process, pane, 1 << 20);
    total += pumped.bytes;
    if (pumped.ended) return total;
    pane.clearDamage();
    // Zero bytes without an end means nothing is waiting yet; after a pump that brought bytes the
    // loop tries again at once.
    if (pumped.bytes == 0) waitForOutput(process.masterFd());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: pane_cat [--raw | --libvterm-only] [--rows=R] [--cols=C] -- COMMAND ARGS...\n");
    return 2;
  }
  host::VtermPane pane(options.size.rows, options.size.cols,
                       options.libvtermOnly ? host::VtermPane::Parsing::libvtermOnly
                                            : host::VtermPane::Parsing::plainTextDirect);
  host::PtyProcess process;
  // Taken before the launch, so the time includes starting the command.
  const auto start = std::chrono::steady_clock::now();
  if (process.start(
          {options.command, {std::string("TERM=") + host::kPaneTerminalType}, options.size}) !=
      host::PtyError::none) {
    std::fprintf(stderr, "pane_cat: cannot start %s\n", options.command[0].c_str());
    return 1;
  }
  const uint64_t bytes = options.raw ? drainRaw(process) : drainIntoPane(process, pane);
  // Comes after the drain, since a child blocked on a full terminal could not exit.
  const int status = process.waitForExit();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const char* what = options.raw            ? "raw pty"
                     : options.libvtermOnly ? "pane (libvterm only)"
                                            : "pane";
  std::printf("%s %dx%d: %llu bytes in %.3f s: %.1f MB/s", what, options.size.rows,
              options.size.cols, static_cast<unsigned long long>(bytes), seconds,
              static_cast<double>(bytes) / seconds / 1e6);
  if (!options.raw && !options.libvtermOnly) {
    // The divisor is at least 1, so a command that prints nothing causes no division by zero.
    std::printf(" (%.0f%% written directly)",
                100.0 * static_cast<double>(pane.directTextBytes()) /
                    static_cast<double>(std::max<uint64_t>(bytes, 1)));
  }
  std::printf("\n");
  return status;
}
