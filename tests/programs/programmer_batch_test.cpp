// The programmer's calculator itself behind the batch runner: what its keys compute, and its
// programs stopped at the run limit.
#include <gtest/gtest.h>

#include <string>

#include "host/batch_runner.h"
#include "platform/pc.h"
#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/session.h"
#include "shell/face.h"
#include "shell/tape.h"
#include "shell/windows.h"
#include "support/captured_output.h"

namespace host {
namespace {

using Captured = support::CapturedOutput;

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
