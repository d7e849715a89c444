#pragma once
// A program's description run as a user starts it, on a real pseudo-terminal playing the user's
// terminal: its own working directory, a UTF-8 locale, and a start-up pause that does not wait
// (the tests read the banner off the terminal instead); and the Face's display as it shows there.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/programs.h"
#include "host/forked_terminal.h"
#include "support/temp_dir.h"

namespace apps::testing {

using host::testing::ForkedTerminal;

// A directory for the program's files, removed afterwards.
struct WorkDirectory : support::TempDir {
  explicit WorkDirectory(const char* prefix) : TempDir(prefix), path(TempDir::path()) {}
  const std::filesystem::path path;
};

inline void noPause(shell::Shell&) {}

// The child: the program with args, started in dir with the locale, as its main() runs it.
inline std::function<int()> runInTerminal(const host::Program& (*program)(),
                                          const std::filesystem::path& dir,
                                          std::vector<std::string> args,
                                          const char* locale = "C.UTF-8") {
  return [program, dir, args, locale] {
    if (::chdir(dir.c_str()) != 0) return 126;
    ::unsetenv("LANG");
    ::unsetenv("LC_CTYPE");
    ::setenv("LC_ALL", locale, 1);
    host::Program description = program();
    description.startupPause = noPause;
    return host::programMain(description, args);
  };
}

// The display window of the Face (row 6 between the shade characters), blanks collapsed.
inline std::string display(const ForkedTerminal& t) {
  const std::string row = t.pane.rowText(6);
  const std::string shade = "\xE2\x96\x92";  // CP437 177
  const size_t first = row.find(shade);
  const size_t last = row.find(shade, first + shade.size());
  if (first == std::string::npos || last == std::string::npos) return row;
  std::string out;
  for (char c : row.substr(first + shade.size(), last - first - shade.size())) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline bool waitForDisplay(ForkedTerminal& t, const std::string& text) {
  return t.waitUntil([&] { return display(t) == text; });
}

}  // namespace apps::testing
