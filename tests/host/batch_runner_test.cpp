#include "host/batch_runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/key_input.h"
#include "shell/tape.h"
#include "shell/windows.h"
#include "support/captured_output.h"
#include "support/shell_rig.h"

namespace host {
namespace {

using Captured = support::CapturedOutput;

// A calculator that only records each key it reads on the tape, until OFF.
struct RecordingSession {
  shell::Shell& shell;
  int sessions = 0;
  void operator()() {
    ++sessions;
    if (!shell::enterPopupFrame(shell)) return;
    for (;;) {
      const shell::KeyWord key = shell::nextKey(shell);
      if (key == shell::kOffKey) break;
      shell::tapeLine(shell, key, false, false);
    }
    shell::exitPopupFrame(shell);
  }
};

// A calculator with programs: P/R switches program entry, where keys are only recorded (Esc
// and Z too), and R/S runs a program that never stops by itself. It looks at the keyboard
// between its steps as a running program does, and a key there stops it.
struct ProgramSession {
  shell::Shell& shell;
  long long steps = 0;
  void operator()() {
    if (!shell::enterPopupFrame(shell)) return;
    for (;;) {
      const shell::KeyWord key = shell::nextKey(shell);
      if (key == kProgramEntry) {
        shell.programEntry = !shell.programEntry;
      } else if (shell.programEntry) {
        continue;
      } else if (key == shell::kOffKey) {
        break;
      } else if (key == kRunStop) {
        runUntilAKey();
      } else {
        shell::tapeLine(shell, key, false, false);
      }
    }
    shell::exitPopupFrame(shell);
  }
  void runUntilAKey() {
    shell.running = true;
    while (!shell::keyWaiting(shell)) ++steps;
    shell::nextKey(shell);  // the key that stopped the program is used up by the stop
    shell.running = false;
  }
  static constexpr shell::KeyWord kProgramEntry = 0x9E61, kRunStop = 0x1F73;
};

struct ProgramRig : rig::ShellRig {
  ProgramRig() { shell::installTape(shell); }
  int run(const char* script, long long runLimit) {
    BatchRun batch{"tavt", false, io.out, io.err};
    batch.runLimit = runLimit;
    return runBatchText(pc, shell, script, std::ref(session), batch);
  }
  Captured io;
  ProgramSession session{shell};
};

TEST(BatchRunner, ProgramEntryIsLeftBeforeTheSessionEnds) {
  ProgramRig r;
  ASSERT_EQ(r.run("Sto P/R 1 2 + <Esc>", kBatchRunLimit), kBatchDone);
  EXPECT_FALSE(r.shell.programEntry) << "left with P/R before OFF";
  EXPECT_EQ(Captured::text(r.io.err), "");
}

// A program that never stops by itself is stopped by a key at the limit; the run reports it
// and ends with status 3, and the keys after it are not typed.
TEST(BatchRunner, ARunningProgramIsStoppedAtTheLimit) {
  ProgramRig r;
  EXPECT_EQ(r.run("Sto R/S Rcl", 1000), kBatchStillRunning);
  EXPECT_EQ(Captured::text(r.io.err), "tavt: program still running\n");
  EXPECT_FALSE(r.shell.running);
  EXPECT_EQ(r.session.steps, 1000) << "the program looked at the keyboard up to the limit";
  const std::string out = Captured::text(r.io.out);
  EXPECT_NE(out.find("Sto"), std::string::npos);
  EXPECT_EQ(out.find("Rcl"), std::string::npos) << "the key after the stopped program";
}

struct BatchRig : rig::ShellRig {
  BatchRig() { shell::installTape(shell); }
  int run(const char* script, bool screen = false) {
    return runBatchText(pc, shell, script, std::ref(session), {"tavp", screen, io.out, io.err});
  }
  Captured io;
  RecordingSession session{shell};
};

TEST(BatchRunner, KeysGoThroughTheKeyboardAndTheTapeGoesToStandardOutput) {
  BatchRig r;
  ASSERT_EQ(r.run("Sto # a comment\nShl x\xE2\x86\x94y"), 0);
  const std::string out = Captured::text(r.io.out);
  EXPECT_NE(out.find("Sto\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Shl\n"), std::string::npos) << "an upper function typed with its prefix";
  EXPECT_NE(out.find("x\xE2\x86\x94y\n"), std::string::npos) << "CP437 names come back as UTF-8";
  EXPECT_EQ(out.find('\r'), std::string::npos) << "lines end with a newline only";
  EXPECT_NE(out.find("\xC2\xB7"), std::string::npos) << "dot leaders decoded";
  EXPECT_EQ(r.session.sessions, 1) << "the end of the script ended the session as by OFF";
  EXPECT_EQ(Captured::text(r.io.err), "");
}

TEST(BatchRunner, AnUnknownTokenRunsNothing) {
  BatchRig r;
  EXPECT_EQ(r.run("Sto\n\nSto Nonsense"), 2);
  EXPECT_EQ(Captured::text(r.io.err), "tavp: line 3: unknown key 'Nonsense'\n");
  EXPECT_EQ(Captured::text(r.io.out), "");
  EXPECT_EQ(r.session.sessions, 0);
}

TEST(BatchRunner, KeysLeftAfterOffPopTheCalculatorUpAgain) {
  BatchRig r;
  ASSERT_EQ(r.run("Sto <Esc> Rcl"), 0);
  EXPECT_EQ(r.session.sessions, 2);
  const std::string out = Captured::text(r.io.out);
  EXPECT_LT(out.find("Sto"), out.find("Rcl"));
}

// A script file of `size` bytes: "Sto" and blanks.
struct ScriptFile {
  explicit ScriptFile(size_t size) {
    char pattern[] = "/tmp/tavro-script-XXXXXX";
    const int fd = ::mkstemp(pattern);
    path = pattern;
    std::string text = "Sto";
    text.resize(size, ' ');
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(size));
    ::close(fd);
  }
  ~ScriptFile() { ::unlink(path.c_str()); }
  std::string path;
};

TEST(BatchRunner, AScriptBeyondTheLimitIsRefusedAndRunsNothing) {
  const struct {
    size_t limit;
    size_t size;
    int status;
    const char* err;
  } cases[] = {
      {100, 100, kBatchDone, ""},
      {100, 101, kBatchBadScript, "tavp: script too large (limit 100 bytes)\n"},
      {2048, 2049, kBatchBadScript, "tavp: script too large (limit 2 KiB)\n"},
      {3 << 20, (3 << 20) + 1, kBatchBadScript, "tavp: script too large (limit 3 MiB)\n"},
  };
  for (const auto& c : cases) {
    BatchRig r;
    const ScriptFile file(c.size);
    BatchRun run{"tavp", false, r.io.out, r.io.err};
    run.scriptLimit = c.limit;
    EXPECT_EQ(runBatch(r.pc, r.shell, file.path, std::ref(r.session), run), c.status) << c.size;
    EXPECT_EQ(Captured::text(r.io.err), c.err) << c.size;
    EXPECT_EQ(r.session.sessions, c.status == kBatchDone ? 1 : 0) << c.size;
  }
}

TEST(BatchRunner, TheScreenOptionPrintsTheFaceAfterTheTape) {
  BatchRig r;
  ASSERT_EQ(r.run("Sto", true), 0);
  const std::string out = Captured::text(r.io.out);
  const size_t face = out.find("F1 for Help");
  ASSERT_NE(face, std::string::npos);
  EXPECT_LT(out.find("Sto"), face);
  int lines = 0;
  for (size_t at = out.find("Sto\n") + 4; at < out.size(); ++at) lines += out[at] == '\n';
  EXPECT_EQ(lines, 25);
  EXPECT_EQ(out.find(" \n"), std::string::npos) << "trailing blanks removed";
}

}  // namespace
}  // namespace host
