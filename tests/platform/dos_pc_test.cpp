// The stand-in DOS inside a whole Pc: its console waits run the event pump through the BIOS
// and idle through INT 28h as DOS does at its prompt.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/event_pump.h"
#include "platform/pc.h"

namespace platform {
namespace {

TEST(DosInPc, ConsoleReadAtThePromptIdlesUntilTheKeystrokeArrives) {
  Pc pc({.dosMajor = 2, .dosMinor = 11});
  ScriptedSource source;
  source.ticks(3).scanCodes({0x1E, 0x9E});  // three ticks, then "a"
  pc.setEventSource(&source);
  int idleCalls = 0;
  int idleAtInDos1 = 0;
  pc.machine.setVector(0x28, pc.machine.registerHandler([&](Machine& m, Regs&) {
    ++idleCalls;
    if (m.read8(kDosSegment, kDosInDosOffset) == 1) ++idleAtInDos1;
  }));
  Regs r;
  r.ax = 0x0800;
  pc.machine.intr(0x21, r);
  EXPECT_EQ(r.al(), 'a');
  EXPECT_GE(idleCalls, 1);
  EXPECT_EQ(idleAtInDos1, idleCalls);
  EXPECT_TRUE(source.finished());
  Regs version;
  version.ax = 0x3000;
  pc.machine.intr(0x21, version);
  EXPECT_EQ(version.al(), 2);
  EXPECT_EQ(version.ah(), 11);
}

}  // namespace
}  // namespace platform
