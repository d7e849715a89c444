// The pop-up's DOS context: the session runs with the program's PSP, DTA and handlers, and
// the interrupted application gets back its own, with DOS's stack area and extended error,
// so a DOS call it was in the middle of survives the session's DOS calls. Critical errors
// the session does not catch are answered without aborting anyone.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "kernel_rig.h"
#include "platform/dos_fixture.h"

namespace kernel_rig {
namespace {

using platform::kDosSegment;

// Both offsets lie in the application's segment. They are 256 bytes apart, so a name of up to 255
// characters and its ending zero stay clear of the data byte.
constexpr uint16_t kNameOffset = 0x0100;
constexpr uint16_t kDataOffset = 0x0200;

// The loop runs one step past the last character, and that step writes the zero byte that ends a
// DOS path name.
void putName(Machine& m, const std::string& name) {
  for (size_t i = 0; i <= name.size(); ++i)
    m.write8(kAppSegment, static_cast<uint16_t>(kNameOffset + i),
             i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// Makes the DOS call in `ax` with DS:DX on the name, as open (3Dh) and create (3Ch) expect. Each
// call overwrites the name of the one before, and a failure shows in the carry flag of the result.
Regs onName(KernelRig& rig, uint16_t ax, const std::string& name) {
  putName(rig.pc.machine, name);
  Regs r;
  r.ds = kAppSegment;
  r.dx = kNameOffset;
  return rig.dos(ax, r);
}

using DosStackArea = std::array<uint16_t, resident::kDosStackWords>;

// Copies the words in rising order from 128 bytes below DOS's stack top: word 0 is at top - 128,
// word 1 at top - 126. Two copies can then be compared whole.
DosStackArea dosStackArea(const Machine& m) {
  DosStackArea words{};
  for (int i = 0; i < resident::kDosStackWords; ++i)
    words[i] = m.read16(kDosSegment, static_cast<uint16_t>(platform::kDosStackTop - 128 + 2 * i));
  return words;
}

// DOS function 59h spreads its answer over many registers, so all eight are kept and compared
// together. DOS has this function from version 3 on, which is why the comparison is made only
// there.
std::array<uint16_t, 8> extendedError(KernelRig& rig) {
  const Regs e = rig.dos(0x5900);
  return {e.ax, e.bx, e.cx, e.dx, e.si, e.di, e.ds, e.es};
}

// DOS calls of a session, each made with registers of its own.
void busySession(KernelRig& rig) {
  // These values differ from the ones the application loads, so a register that leaked out of the
  // session would be noticed. The failed open further down matters too: it gives DOS a new error
  // to report in place of the application's.
  Regs r;
  r.bx = 0xAAAA;
  r.si = 0xBBBB;
  r.di = 0xCCCC;
  r.bp = 0xDDDD;
  rig.dos(0x2A00, r);
  rig.dos(0x1900, r);
  EXPECT_TRUE(onName(rig, 0x3D00, "/nonexistent-tavro-dir/file").carry);
  Regs text = r;
  rig.pc.machine.write8(kAppSegment, kDataOffset, '$');
  text.ds = kAppSegment;
  text.dx = kDataOffset;
  rig.dos(0x0900, text);
}

// The application fails an open, then waits in buffered input, where the pop-up interrupts it.
// After the session's own DOS calls, the stack area, registers and extended error are compared
// with what they were before.
TEST(KernelContext, AnInterruptedDosCallSurvivesTheSessionsDosCalls) {
  for (const uint8_t major : {uint8_t{3}, uint8_t{2}}) {
    KernelRig rig({.dosMajor = major, .dosMinor = 0});
    // The DOS stack area as the application's console read left it, just before the pop-up.
    DosStackArea beforePopup{};
    // Set before the installation, so the kernel takes it over as the old idle handler and sits
    // above it. The copy is made only while a pop-up is pending, so idle calls after the session
    // do not replace it.
    rig.pc.machine.setVector(0x28, rig.pc.machine.registerHandler([&](Machine& m, Regs&) {
      if (resident::wantsTicks(rig.kernel)) beforePopup = dosStackArea(m);
    }));
    ASSERT_EQ(rig.install(), resident::kResident);
    rig.startApplication();
    // This error belongs to the application: a missing file. The session later asks for a file in
    // a missing directory, so an error that was not restored could be told apart.
    const Regs failed = onName(rig, 0x3D00, "/nonexistent-tavro-file");
    ASSERT_TRUE(failed.carry);
    const auto errorBefore = extendedError(rig);

    rig.session = [&](Machine&) { busySession(rig); };
    // No tick is queued, so the timer cannot start the pop-up and it has to come from the idle
    // handler while DOS waits for input. Enter then ends the line.
    rig.source.scanCodes(hotkey().view()).scanCodes(kbd::keystroke(PcKey::enter).view());
    Regs app;
    app.bx = 0x1234;
    app.cx = 0x5678;
    app.si = 0x9ABC;
    app.di = 0xDEF0;
    app.bp = 0x2468;
    app.es = 0x1357;
    EXPECT_EQ(rig.bufferedInput(app), "");
    // Without this check the comparisons below could pass simply because no session had run.
    ASSERT_EQ(rig.popups.size(), 1u) << int(major);

    EXPECT_EQ(dosStackArea(rig.pc.machine), beforePopup) << int(major);
    const Regs& back = rig.lastInputRegs;
    EXPECT_EQ(back.bx, 0x1234) << int(major);
    EXPECT_EQ(back.cx, 0x5678) << int(major);
    EXPECT_EQ(back.si, 0x9ABC) << int(major);
    EXPECT_EQ(back.di, 0xDEF0) << int(major);
    EXPECT_EQ(back.bp, 0x2468) << int(major);
    EXPECT_EQ(back.es, 0x1357) << int(major);
    EXPECT_EQ(rig.pc.machine.read8(kDosSegment, platform::kDosCritErrOffset), 0);
    if (major >= 3) {
      EXPECT_EQ(extendedError(rig), errorBefore);
    }
  }
}

// The defaulted comparison covers every member, so a field added here is checked as soon as
// contextOf fills it.
struct DosContext {
  uint16_t psp = 0;
  FarAddress dta;
  uint8_t breakCheck = 0;
  std::array<FarAddress, 4> vectors{};  // 1Bh, 1Ch, 23h, 24h
  friend bool operator==(const DosContext&, const DosContext&) = default;
};

// Asks DOS itself: 51h returns the PSP in BX, 2Fh the DTA in ES:BX, 3300h the break flag in DL. It
// is called inside the session as well as outside, so both contexts are read in the same way.
DosContext contextOf(KernelRig& rig) {
  DosContext c;
  c.psp = rig.dos(0x5100).bx;
  const Regs dta = rig.dos(0x2F00);
  c.dta = {dta.es, dta.bx};
  c.breakCheck = rig.dos(0x3300).dl();
  const uint8_t numbers[] = {0x1B, 0x1C, 0x23, 0x24};
  for (size_t i = 0; i < 4; ++i) c.vectors[i] = rig.vector(numbers[i]);
  return c;
}

TEST(KernelContext, TheSessionRunsInTheProgramsContextAndTheApplicationGetsItsOwnBack) {
  for (const uint8_t major : {uint8_t{3}, uint8_t{2}}) {
    KernelRig rig({.dosMajor = major, .dosMinor = 0});
    ASSERT_EQ(rig.install(), resident::kResident);
    rig.startApplication();
    int calls[4] = {};
    const uint8_t numbers[] = {0x1B, 0x1C, 0x23, 0x24};
    // The application sets its handlers after the kernel is resident, as a program started later
    // would. The session must therefore replace them, and put them back, at each pop-up rather
    // than rely on what it found when it was installed.
    for (size_t i = 0; i < 4; ++i) rig.pc.machine.setVector(numbers[i], rig.counter(calls[i]));
    // Break checking is switched on for the application, so that the 0 expected during the session
    // is a real change and not the value it already had.
    Regs on;
    on.setDl(1);
    rig.dos(0x3301, on);
    const DosContext application = contextOf(rig);

    DosContext during;
    rig.session = [&](Machine&) { during = contextOf(rig); };
    // The application waits in the BIOS, where the one tick lets the timer start the pop-up. The x
    // then ends the wait.
    rig.source.scanCodes(hotkey().view()).ticks(1).scanCodes(typed('x').view());
    rig.readKey();
    ASSERT_EQ(rig.popups.size(), 1u);

    EXPECT_EQ(during.psp, platform::kProgramPsp) << int(major);
    EXPECT_EQ(during.dta, (FarAddress{platform::kProgramPsp, 0x0080})) << int(major);
    EXPECT_EQ(during.breakCheck, 0) << int(major);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NE(during.vectors[i], application.vectors[i]) << int(major) << " " << i;
    EXPECT_EQ(contextOf(rig), application) << int(major);
  }
}

// The answer depends on the version because DOS 2 has no "fail" (3) for a critical error, so there
// the error is ignored (0).
TEST(KernelContext, ACriticalErrorTheSessionDoesNotCatchIsAnsweredFailOrIgnore) {
  struct Case {
    const char* id;
    uint8_t major;
    uint8_t answer;
  } cases[] = {
      {"crit-1", 3, 3},  // fail
      {"crit-2", 2, 0},  // ignore
  };
  for (const Case& c : cases) {
    platform::testing::ScratchDir dir;
    KernelRig rig({.dosMajor = c.major, .dosMinor = 0});
    ASSERT_EQ(rig.install(), resident::kResident) << c.id;
    int applicationHandlerCalls = 0;
    rig.pc.machine.setVector(0x24, rig.counter(applicationHandlerCalls));

    // FFh is neither of the expected answers, so a session that never asked cannot pass for one
    // that was answered.
    uint8_t directAnswer = 0xFF;
    Regs write;
    rig.session = [&](Machine& m) {
      Regs ask;
      // AL carries the drive in, 2 for C:, and the answer out. A handler that left it alone would
      // return 2, which to DOS means abort and matches neither case.
      ask.ax = 0x1A02;  // disk write on drive C:
      ask.di = platform::kCritWriteFault;
      m.intr(0x24, ask);
      directAnswer = ask.al();

      const Regs created = onName(rig, 0x3C00, dir.file("TAPE.TXT"));
      ASSERT_FALSE(created.carry);
      // The fault is set only after the file has been created, so the create succeeds and the
      // write below is the call that fails.
      rig.pc.dos.writeFault = {1, EIO};
      m.write8(kAppSegment, kDataOffset, 'x');
      Regs r;
      r.bx = created.ax;
      r.cx = 1;
      r.ds = kAppSegment;
      r.dx = kDataOffset;
      write = rig.dos(0x4000, r);
      Regs close;
      close.bx = created.ax;
      rig.dos(0x3E00, close);
    };
    rig.source.scanCodes(hotkey().view()).ticks(1).scanCodes(typed('x').view());
    // The BIOS key word has the scan code in the high byte and the character in the low one: 2Dh
    // and 78h are the x key.
    EXPECT_EQ(rig.readKey(), 0x2D78) << c.id << ": the application goes on";
    ASSERT_EQ(rig.popups.size(), 1u) << c.id;
    EXPECT_EQ(directAnswer, c.answer) << c.id;
    EXPECT_TRUE(write.carry) << c.id << ": the write failed and was not retried";
    EXPECT_EQ(write.ax, platform::kErrWriteFault) << c.id;
    EXPECT_EQ(applicationHandlerCalls, 0) << c.id;
    // A retry that went through would have left the x in the file.
    EXPECT_EQ(platform::testing::readHostFile(dir.file("TAPE.TXT")), "") << c.id;
  }
}

}  // namespace
}  // namespace kernel_rig
