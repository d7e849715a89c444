#include "host/batch_runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/session.h"
#include "shell/key_input.h"
#include "shell/tape.h"
#include "shell/windows.h"
#include "support/shell_rig.h"

namespace host {
namespace {

// Output of a run, caught in temporary files.
struct Captured {
  Captured() : out(std::tmpfile()), err(std::tmpfile()) {}
  ~Captured() {
    std::fclose(out);
    std::fclose(err);
  }
  static std::string text(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string all;
    for (int c; (c = std::fgetc(f)) != EOF;) all += static_cast<char>(c);
    return all;
  }
  std::FILE* out;
  std::FILE* err;
};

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
  ASSERT_EQ(r.run("Sto # a comment\nSL x\xE2\x86\x94y"), 0);
  const std::string out = Captured::text(r.io.out);
  EXPECT_NE(out.find("Sto\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SL\n"), std::string::npos) << "an upper function typed with its prefix";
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

namespace host {
namespace {

// The programmer's calculator itself behind the batch runner.
struct ProgrammerBatch {
  ProgrammerBatch() : calc(pc.machine) {
    shell::drawFace(calc.shell, programmer::kFaceLabels);
    shell::drawHelpWindow(calc.shell);
    shell::installTape(calc.shell);
  }
  int run(const char* script, long long runLimit = kBatchRunLimit) {
    BatchRun batch{"tavp", false, io.out, io.err};
    batch.runLimit = runLimit;
    return runBatchText(
        pc, calc.shell, script, [this] { programmer::runProgrammerSession(calc); }, batch);
  }
  platform::Pc pc;
  programmer::Calculator calc;
  Captured io;
};

TEST(BatchRunner, TheProgrammersCalculatorComputesThroughTheScript) {
  ProgrammerBatch b;
  ASSERT_EQ(b.run("2 ENTER 3 + 4"), 0);
  EXPECT_EQ(b.calc.state.y, 5u);
  EXPECT_EQ(b.calc.state.x, 4u) << "the 4 typed last is kept in X at the end";
  EXPECT_NE(Captured::text(b.io.out).find("ENTER"), std::string::npos);
}

TEST(BatchRunner, AScriptEndingInProgramEntryModeStillEndsTheSession) {
  ProgrammerBatch b;
  ASSERT_EQ(b.run("P/R 1 2 +"), 0);
  EXPECT_FALSE(b.calc.shell.programEntry);
  EXPECT_EQ(Captured::text(b.io.err), "");
}

// A program that never stops by itself is stopped by a key at the limit; the run reports it
// and ends with status 3, and the keys after it are not typed.
TEST(BatchRunner, AProgramStillRunningAtTheLimitIsStoppedAndEndsTheRun) {
  ProgrammerBatch b;
  EXPECT_EQ(b.run("Dec 7 P/R Lbl 1 Isz Gto 1 P/R Gsb 1 Clx", 1000), kBatchStillRunning);
  EXPECT_EQ(Captured::text(b.io.err), "tavp: program still running\n");
  EXPECT_FALSE(b.calc.shell.running);
  EXPECT_FALSE(b.calc.shell.programEntry);
  EXPECT_GT(b.calc.state.index, 100u) << "the program ran up to the limit";
  EXPECT_LT(b.calc.state.index, 1000u) << "and no further";
  EXPECT_EQ(b.calc.state.x, 7u) << "Clx after the stopped program did not run";
}

}  // namespace
}  // namespace host
