// The stand-in DOS: its data segment, entry and exit, the process and system functions, the
// console with Ctrl-C and the idle call.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include "platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

// What a resident program does to find DOS's flags: scan the InDOS segment for
// CMP BYTE [addr],imm followed seven bytes on by MOV SP,imm.
struct ScanResult {
  bool found = false;
  uint16_t critErr = 0, stackTop = 0;
};

// The pattern is 80 3E, two address bytes, an immediate byte, two more bytes, then BC and a word.
// Found at i = 100h, the critical error byte's address is read at 102h and the stack top at 108h.
// The first match wins, and after 8192 offsets without one found stays false.
ScanResult scanDosSegment(const Machine& m, uint16_t segment) {
  for (uint16_t i = 0; i < 8192; ++i) {
    if (m.read8(segment, i) != 0x80 || m.read8(segment, static_cast<uint16_t>(i + 1)) != 0x3E)
      continue;
    if (m.read8(segment, static_cast<uint16_t>(i + 7)) != 0xBC) continue;
    return {true, m.read16(segment, static_cast<uint16_t>(i + 2)),
            m.read16(segment, static_cast<uint16_t>(i + 8))};
  }
  return {};
}

TEST(DosDataSegment, TheScanFromTheInDosSegmentFindsTheCriticalErrorByteAndStackTop) {
  DosFixture f;
  const Regs r = f.call(0x3400);
  ASSERT_EQ(r.es, kDosSegment);
  ASSERT_EQ(r.bx, kDosInDosOffset);
  const ScanResult scan = scanDosSegment(f.m, r.es);
  ASSERT_TRUE(scan.found);
  EXPECT_EQ(scan.critErr, kDosCritErrOffset);
  EXPECT_EQ(scan.stackTop, kDosStackTop);
  EXPECT_EQ(f.inDos(), 0);
  EXPECT_EQ(f.critErr(), 0);
}

TEST(DosDataSegment, ProgramBlockHasItsMemoryControlBlockBeforeThePsp) {
  DosFixture f;
  const Regs psp = f.call(0x5100);
  EXPECT_EQ(psp.bx, kProgramPsp);
  // The control block fills the paragraph just below the PSP: Z marks the last block of the chain,
  // and the word at offset 3 is the size in paragraphs.
  EXPECT_EQ(f.m.read8(static_cast<uint16_t>(psp.bx - 1), 0), 'Z');
  EXPECT_EQ(f.m.read16(static_cast<uint16_t>(psp.bx - 1), 3), kProgramParagraphs);
  const Regs dta = f.call(0x2F00);
  EXPECT_EQ(dta.es, kProgramPsp);
  EXPECT_EQ(dta.bx, 0x0080);
}

// During a console read DOS is inside (InDOS 1), idles through INT 28h and keeps the
// caller's registers on its stack.
TEST(DosEntry, ConsoleWaitRaisesInDosIdlesAndFramesTheCallerOnDosStack) {
  DosFixture f;
  int idleCalls = 0;
  uint8_t inDosAtIdle = 0;
  uint16_t framedBx = 0;
  f.m.setVector(0x28, f.m.registerHandler([&](Machine& m, Regs&) {
    ++idleCalls;
    inDosAtIdle = f.inDos();
    // Searches the whole DOS stack, word by word, for the caller's BX, so the test does not depend
    // on where in the frame BX lies.
    for (uint16_t o = kDosStackBottom; o < kDosStackTop; o += 2)
      if (m.read16(kDosSegment, o) == 0xB0B0) framedBx = 0xB0B0;
  }));
  // The read ends only when a key arrives, and the pump supplies one just after the third idle
  // call; this gives idleCalls its exact value of 3.
  f.m.setEventPump([&](Machine&, WaitFor) {
    if (idleCalls == 3) f.keys.push_back(0x1E61);  // "a" typed after three idle calls
    return true;
  });
  Regs in;
  in.bx = 0xB0B0;
  const Regs r = f.call(0x0800, in);
  EXPECT_EQ(r.al(), 'a');
  EXPECT_EQ(r.bx, 0xB0B0);
  EXPECT_EQ(idleCalls, 3);
  EXPECT_EQ(inDosAtIdle, 1);
  EXPECT_EQ(framedBx, 0xB0B0);
  EXPECT_EQ(f.inDos(), 0);
}

// Whoever reuses DOS's stack while DOS waits must put it back, or the interrupted call
// returns with the registers of the intruder: the reason a pop-up saves that area.
TEST(DosEntry, AnInterruptedCallGetsItsRegistersFromDosStack) {
  struct Case {
    const char* id;
    bool restoresStack;
    uint16_t expectedSi;
  };
  const Case cases[] = {{"frame-1 stack restored", true, 0x1111},
                        {"frame-2 stack clobbered", false, 0x2222}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DosFixture f;
    bool popped = false;
    f.m.setVector(0x28, f.m.registerHandler([&](Machine& m, Regs&) {
      // The idle call can come again before the key is taken; only the first pass may intrude and
      // queue a key.
      if (popped) return;
      popped = true;
      // 64 words are the top 128 bytes of DOS's stack, from kDosStackTop - 128 up, which take in
      // the frame of the waiting call.
      uint16_t saved[64];
      for (int i = 0; i < 64; ++i)
        saved[i] = m.read16(kDosSegment, static_cast<uint16_t>(kDosStackTop - 128 + 2 * i));
      Regs inner;
      inner.si = 0x2222;
      inner.ax = 0x3000;
      // This call starts at the same stack top as the waiting one, so its frame with SI 2222h
      // replaces the one holding 1111h.
      m.intr(0x21, inner);  // a DOS call from the idle hook, at InDOS 1
      if (c.restoresStack)
        for (int i = 0; i < 64; ++i)
          m.write16(kDosSegment, static_cast<uint16_t>(kDosStackTop - 128 + 2 * i), saved[i]);
      f.keys.push_back(0x1E61);
    }));
    Regs in;
    in.si = 0x1111;
    const Regs r = f.call(0x0800, in);
    EXPECT_EQ(r.si, c.expectedSi);
  }
}

TEST(DosEntry, PspAndBreakCallsBypassDosUnderVersion3ButNotUnderVersion2) {
  struct Case {
    const char* id;
    uint8_t major;
    uint16_t ax;
    bool framed;
  };
  const Case cases[] = {
      {"psp-1 dos3 get", 3, 0x5100, false},   {"psp-2 dos3 set", 3, 0x5000, false},
      {"psp-3 dos2 get", 2, 0x5100, true},    {"psp-4 dos2 set", 2, 0x5000, true},
      {"psp-5 dos2 break", 2, 0x3300, false}, {"psp-6 dos3 date", 3, 0x2A00, true},
  };
  // The PSP calls 50h and 51h leave a frame under DOS 2 and none under DOS 3. The break call
  // leaves none under DOS 2 either, and the date call shows that an ordinary function is still
  // framed under DOS 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DosConfig config;
    config.major = c.major;
    DosFixture f(config);
    Regs in;
    in.bx = kProgramPsp;
    in.bp = 0x5A5A;  // marks the frame
    f.call(c.ax, in);
    // The saved BP lies six bytes below the stack top, so the marker there tells a call that
    // switched to DOS's stack from one that did not.
    const bool framed = f.m.read16(kDosSegment, kDosStackTop - 6) == 0x5A5A;
    EXPECT_EQ(framed, c.framed);
  }
}

TEST(DosEntry, CallsMadeWhileTheCriticalErrorByteIsSetUseTheErrorStack) {
  Regs in;
  in.bp = 0x5A5A;
  DosConfig config;
  config.major = 2;
  DosFixture dos2(config);
  dos2.m.write8(kDosSegment, kDosCritErrOffset, 0xFF);
  // 51h is a call that DOS 2 frames, so its marker must turn up on one of the stacks; the set
  // error byte moves it to the error stack.
  dos2.call(0x5100, in);
  EXPECT_NE(dos2.m.read16(kDosSegment, kDosStackTop - 6), 0x5A5A);
  EXPECT_EQ(dos2.m.read16(kDosSegment, kDosErrorStackTop - 6), 0x5A5A);
}

TEST(DosSystem, VersionIsTheConfiguredOne) {
  struct Case {
    const char* id;
    uint8_t major, minor;
  };
  for (const Case& c : {Case{"ver-1", 2, 11}, Case{"ver-2", 3, 30}}) {
    SCOPED_TRACE(c.id);
    DosConfig config;
    config.major = c.major;
    config.minor = c.minor;
    DosFixture f(config);
    const Regs r = f.call(0x3000);
    EXPECT_EQ(r.al(), c.major);
    EXPECT_EQ(r.ah(), c.minor);
  }
}

TEST(DosSystem, FunctionsDos2LacksAnswerAsDos2Did) {
  DosConfig config;
  config.major = 2;
  DosFixture f(config);
  const Regs r = f.call(0x5900);
  EXPECT_EQ(r.al(), 0);
  DosFixture dos3;
  const Regs unknown = dos3.call(0x4C00);
  EXPECT_TRUE(unknown.carry);
  EXPECT_EQ(unknown.ax, kErrInvalidFunction);
}

TEST(DosSystem, VectorsDtaPspAndBreakStateRoundTrip) {
  DosFixture f;
  Regs v;
  v.ds = 0x1234;
  v.dx = 0x5678;
  f.call(0x251C, v);
  EXPECT_EQ(f.m.vector(0x1C), (FarAddress{0x1234, 0x5678}));
  const Regs got = f.call(0x351C);
  EXPECT_EQ(got.es, 0x1234);
  EXPECT_EQ(got.bx, 0x5678);

  Regs dta;
  dta.ds = 0x2000;
  dta.dx = 0x0100;
  f.call(0x1A00, dta);
  const Regs gotDta = f.call(0x2F00);
  EXPECT_EQ(gotDta.es, 0x2000);
  EXPECT_EQ(gotDta.bx, 0x0100);

  Regs psp;
  psp.bx = 0x4321;
  f.call(0x5000, psp);
  EXPECT_EQ(f.call(0x5100).bx, 0x4321);
  EXPECT_EQ(f.call(0x6200).bx, 0x4321);

  Regs on;
  on.setDl(1);
  f.call(0x3301, on);
  EXPECT_EQ(f.call(0x3300).dl(), 1);
  Regs off;
  f.call(0x3301, off);
  EXPECT_EQ(f.call(0x3300).dl(), 0);
}

TEST(DosSystem, DateAndTimeComeFromTheClock) {
  DosConfig config;
  config.clock = [] {
    DosDateTime t;
    t.year = 1989;
    t.month = 7;
    t.day = 4;
    t.dayOfWeek = 2;
    t.hour = 13;
    t.minute = 5;
    t.second = 59;
    t.hundredths = 42;
    return t;
  };
  DosFixture f(config);
  const Regs d = f.call(0x2A00);
  // The clock's values all differ, so a field returned in the wrong register shows up.
  EXPECT_EQ(d.cx, 1989);
  EXPECT_EQ(d.dh(), 7);
  EXPECT_EQ(d.dl(), 4);
  EXPECT_EQ(d.al(), 2);
  const Regs t = f.call(0x2C00);
  EXPECT_EQ(t.ch(), 13);
  EXPECT_EQ(t.cl(), 5);
  EXPECT_EQ(t.dh(), 59);
  EXPECT_EQ(t.dl(), 42);
}

TEST(DosSystem, KeepProcessRecordsResidenceShrinksTheBlockAndCallsTheHost) {
  DosFixture f;
  uint16_t keptParagraphs = 0;
  f.dos.keepResident = [&](uint8_t, uint16_t paragraphs) { keptParagraphs = paragraphs; };
  Regs r;
  r.dx = 0x0456;
  f.call(0x3100, r);
  EXPECT_TRUE(f.dos.resident);
  EXPECT_EQ(f.dos.returnCode, 0);
  EXPECT_EQ(f.dos.residentParagraphs, 0x0456);
  EXPECT_EQ(keptParagraphs, 0x0456);
  // The size word of the memory control block below the PSP must drop to the kept amount as well.
  EXPECT_EQ(f.m.read16(kProgramPsp - 1, 3), 0x0456);
}

TEST(DosSystem, ExtendedErrorIsTheLastFailureAndCanBeRestored) {
  DosFixture f;
  f.onName(0x3D00, "/nonexistent-dir-tavro/x");
  const Regs first = f.call(0x5900);
  EXPECT_EQ(first.ax, kErrPathNotFound);
  EXPECT_EQ(first.ch(), 2) << "locus: block device";

  // Saved, overwritten by another failure, restored through 5D0Ah.
  std::array<uint16_t, 8> saved = {first.ax, first.bx, first.cx, first.dx,
                                   first.si, first.di, first.ds, first.es};
  // Handle 99 was never opened, so closing it replaces the recorded error that the restore must
  // bring back.
  f.close(99);
  EXPECT_EQ(f.call(0x5900).ax, kErrInvalidHandle);
  // The table for 5D0Ah is eight words in the order of saved, from AX at 0800h to ES at 080Eh.
  // That place lies clear of the offsets the fixture uses for names and the buffer.
  for (int i = 0; i < 8; ++i)
    f.m.write16(testing::kScratchSegment, static_cast<uint16_t>(0x0800 + 2 * i), saved[i]);
  Regs restore;
  restore.ds = testing::kScratchSegment;
  restore.dx = 0x0800;
  f.call(0x5D0A, restore);
  const Regs again = f.call(0x5900);
  EXPECT_EQ(again.ax, first.ax);
  EXPECT_EQ(again.bx, first.bx);
  EXPECT_EQ(again.cx, first.cx);
}

TEST(DosConsole, OutputGoesToTheSink) {
  DosFixture f;
  Regs ch;
  ch.setDl('X');
  f.call(0x0200, ch);
  // 09h stops at the dollar sign without printing it, so the rest of the string must not appear.
  f.putString(testing::kNameOffset, "Hello, $ignored");
  Regs s;
  s.ds = testing::kScratchSegment;
  s.dx = testing::kNameOffset;
  f.call(0x0900, s);
  f.write(1, "out");
  f.write(2, "err");
  EXPECT_EQ(f.output, "XHello, outerr");
}

TEST(DosConsole, ExtendedKeysArriveAsZeroThenScanCode) {
  DosFixture f;
  f.keys = {0x3B00, 0x1E61};  // F1, then "a"
  // One queued key takes two reads: 3B00h has no character, so the first gives 0 and the scan code
  // 3Bh is held for the next.
  EXPECT_EQ(f.call(0x0700).al(), 0x00);
  EXPECT_EQ(f.call(0x0700).al(), 0x3B);
  EXPECT_EQ(f.call(0x0100).al(), 'a');
  EXPECT_EQ(f.output, "a") << "01h echoes";
}

TEST(DosConsole, DirectConsoleInputDoesNotWait) {
  DosFixture f;
  Regs in;
  // DL FFh makes 06h read instead of write; the zero flag then tells whether a key was there.
  in.setDl(0xFF);
  const Regs none = f.call(0x0600, in);
  EXPECT_TRUE(none.zero);
  f.keys = {0x1E61};
  const Regs key = f.call(0x0600, in);
  EXPECT_FALSE(key.zero);
  EXPECT_EQ(key.al(), 'a');
}

TEST(DosConsole, BufferedInputEditsAndEndsAtCarriageReturn) {
  DosFixture f;
  f.keys = {0x1E61, 0x3062, 0x0E08, 0x2E63, 0x2064, 0x1265, 0x1C0D};  // a b BS c d e CR
  f.m.write8(testing::kScratchSegment, testing::kBufferOffset, 4);    // room for 3 and CR
  Regs r;
  r.ds = testing::kScratchSegment;
  r.dx = testing::kBufferOffset;
  f.call(0x0A00, r);
  EXPECT_EQ(f.m.read8(testing::kScratchSegment, testing::kBufferOffset + 1), 3);
  // Backspace removes b, so a, c and d fill the three places and e is refused with a bell. The
  // count byte is 3 because it leaves out the carriage return, which is stored after the text.
  EXPECT_EQ(f.getBytes(testing::kBufferOffset + 2, 4), "acd\r");
  EXPECT_EQ(f.output, "ab\b \bcd\a\r");
}

// Ctrl-C is acted on where DOS looks for it: the console functions (not 06h and 07h), and
// every other function only with Break on.
TEST(DosConsole, CtrlCRaisesInt23OnlyWhereDosChecks) {
  struct Case {
    const char* id;
    uint16_t ax;
    bool breakOn;
    bool raised;
  };
  const Case cases[] = {
      {"brk-1 char out", 0x0200, false, true},         {"brk-2 print", 0x0500, false, true},
      {"brk-3 string", 0x0900, false, true},           {"brk-4 status", 0x0B00, false, true},
      {"brk-5 date, break off", 0x2A00, false, false}, {"brk-6 date, break on", 0x2A00, true, true},
      {"brk-7 raw input", 0x0700, false, false},       {"brk-8 input", 0x0800, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DosConfig config;
    // Function 05h needs a printer to write to; /dev/null takes its output.
    config.printerPath = "/dev/null";
    DosFixture f(config);
    f.dos.breakCheck = c.breakOn;
    int raised = 0;
    f.m.setVector(0x23, f.m.registerHandler([&](Machine&, Regs&) { ++raised; }));
    f.keys = {0x2E03, 0x1E61};  // Ctrl-C, then "a" for the input functions
    f.putString(testing::kNameOffset, "$");
    Regs r;
    r.ds = testing::kScratchSegment;
    r.dx = testing::kNameOffset;
    r.setDl('!');
    f.call(c.ax, r);
    EXPECT_EQ(raised, c.raised ? 1 : 0);
  }
}

TEST(DosConsole, CtrlCHandlerRunsOutsideDos) {
  DosFixture f;
  // Starts at FFh so that the 0 expected below can only come from the handler having run.
  uint8_t inDosAtBreak = 0xFF;
  f.m.setVector(0x23, f.m.registerHandler([&](Machine&, Regs&) { inDosAtBreak = f.inDos(); }));
  f.keys = {0x2E03, 0x1E61};
  // After the handler returns, the read goes on to the next key and gives a, not the Ctrl-C.
  EXPECT_EQ(f.call(0x0800).al(), 'a');
  EXPECT_EQ(inDosAtBreak, 0);
  EXPECT_EQ(f.inDos(), 0);
}

}  // namespace
}  // namespace platform
