// What a running keystroke program costs the terminal: tavp /NOPOP on a pseudo-terminal runs
// LBL 1, 1, +, GTO 1 for about a second; printed are the program steps run, the time and the
// bytes written to the terminal, against the bound of one frame per 16 ms refresh interval
// (a changed count on the display line is a cursor move and a few digits, under 100 bytes).
//
//   build/release/bench/running_program [SECONDS]   (default 1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/programs.h"
#include "host/forked_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kBytesPerFrame = 100;
constexpr long kRefreshMs = 16;

// The number the display window shows in decimal ("123 Dec"), 0 when it shows none.
long shownCount(const host::testing::ForkedTerminal& t) {
  const std::string row = t.pane.rowText(6);
  size_t end = row.find(" Dec");
  if (end == std::string::npos) return 0;
  end = row.find_last_not_of(' ', end);
  if (end == std::string::npos) return 0;
  size_t start = row.find_last_not_of("0123456789", end);
  start = start == std::string::npos ? 0 : start + 1;
  return std::atol(row.substr(start, end + 1 - start).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  host::testing::ForkedTerminal t(25, 80, [] {
    return host::programMain(apps::tavpProgram(),
                             std::vector<std::string>{"/NOPOP", "/RADIX=D", "/WSIZE=32"});
  });
  if (!t.started() || !t.waitForText("F1 for Help")) {
    std::fputs("running_program: tavp did not start\n", stderr);
    return 1;
  }
  t.type(
      "ca"
      "cwj"
      "j"
      "0"
      "wj"
      "ca");     // P/R, the program, P/R
  t.type("qj");  // GSB 1
  long countBefore = 0;
  if (!t.waitUntil([&] { return (countBefore = shownCount(t)) > 1; })) {
    std::fputs("running_program: the program did not run\n", stderr);
    return 1;
  }
  // The display shows the count, or for a moment the digit 1 of the step that adds it: the
  // largest number seen is the count.
  const size_t before = t.received.size();
  long countAfter = countBefore;
  const auto started = Clock::now();
  const auto until = started + std::chrono::duration<double>(seconds);
  t.waitUntil([&] {
    countAfter = std::max(countAfter, shownCount(t));
    return Clock::now() > until;
  });
  const long loops = countAfter - countBefore;
  const size_t written = t.received.size() - before;
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  t.type("a");     // R/S
  t.type("\x1b");  // OFF
  t.finish();

  const long steps = 4 * loops;
  const long bound = (elapsedMs / kRefreshMs + 4) * kBytesPerFrame;
  std::printf("running program: %ld steps in %lld ms (%.0f steps/s)\n", steps,
              static_cast<long long>(elapsedMs),
              1000.0 * static_cast<double>(steps) / static_cast<double>(elapsedMs));
  std::printf("terminal output: %zu bytes (%.1f bytes per 16 ms frame; bound %ld bytes: %s)\n",
              written, static_cast<double>(written) * kRefreshMs / static_cast<double>(elapsedMs),
              bound, static_cast<long>(written) <= bound ? "within" : "EXCEEDED");
  return static_cast<long>(written) <= bound ? 0 : 1;
}
