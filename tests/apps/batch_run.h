#pragma once
// The built tavp run in batch mode as a script user runs it: in a working directory of its
// own (where TAVP.TAP and program files land), the key script on standard input (or named
// on the command line), standard output and standard error captured, the exit status kept.
//
// Invariants:
// - Nothing the run writes besides its files lands in the working directory: the script
//   and the captured output live in a directory of their own.
// - With --screen the last 25 lines of the output are the final screen; the lines before
//   them are the tape.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include <vector>
#include "support/temp_dir.h"

namespace apps::testing {

namespace fs = std::filesystem;

inline const std::string kTavp = TAVRO_BINARY_DIR "/src/apps/tavp";
inline constexpr size_t kScreenRows = 25;
inline constexpr size_t kDisplayRow = 6;

// A directory removed with everything in it afterwards.
class TempDirectory : public support::TempDir {
 public:
  TempDirectory() : TempDir("tavp-batch") {}
  std::filesystem::path file(const std::string& name) const { return path() / name; }
};

inline std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "a b  c" -> {"a", "b", "c"}.
inline std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

struct BatchResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status; -1 when the program did not exit normally

  std::vector<std::string> screen() const {
    const std::vector<std::string> lines = splitLines(out);
    if (lines.size() < kScreenRows) return {};
    return {lines.end() - kScreenRows, lines.end()};
  }
  std::vector<std::string> tape() const {
    std::vector<std::string> lines = splitLines(out);
    lines.resize(lines.size() >= kScreenRows ? lines.size() - kScreenRows : 0);
    return lines;
  }
  // The display window of the final screen (between the shade characters of row 6), runs of
  // blanks collapsed to one, no blank at either end.
  std::string display() const {
    const std::vector<std::string> rows = screen();
    if (rows.size() != kScreenRows) return "(no screen)";
    const std::string& row = rows[kDisplayRow];
    const std::string shade = "\xE2\x96\x92";  // CP437 177
    const size_t first = row.find(shade);
    const size_t last = row.find(shade, first + shade.size());
    if (first == std::string::npos || last == std::string::npos) return row;
    std::string text;
    for (char c : row.substr(first + shade.size(), last - first - shade.size())) {
      if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
      text += c;
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

// Runs tavp with args in dir, script on standard input (or the file stdinPath, e.g. /dev/zero,
// when one is given); standard output goes to stdoutPath when one is given (e.g. /dev/null)
// instead of being captured.
inline BatchResult runTavp(const fs::path& dir, const std::vector<std::string>& args,
                           std::string_view script, const std::string& stdoutPath = "",
                           const std::string& stdinPath = "") {
  TempDirectory io;
  const fs::path in = io.file("script"), out = io.file("out"), err = io.file("err");
  writeFile(in, script);
  const std::string outPath = stdoutPath.empty() ? out.string() : stdoutPath;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int input = ::open(stdinPath.empty() ? in.c_str() : stdinPath.c_str(), O_RDONLY);
    const int output = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::chdir(dir.c_str()) != 0 || input < 0 || output < 0 || error < 0) ::_exit(126);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(error, 2);
    std::vector<std::string> argv{kTavp};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  BatchResult result;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (stdoutPath.empty()) result.out = fileBytes(out);
  result.err = fileBytes(err);
  return result;
}

// tavp --batch --screen with the options (blank-separated) and the script.
inline BatchResult runScript(const fs::path& dir, std::string_view options,
                             std::string_view script) {
  std::vector<std::string> args{"--batch", "--screen"};
  for (std::string& option : words(options)) args.push_back(std::move(option));
  return runTavp(dir, args, script);
}

}  // namespace apps::testing
