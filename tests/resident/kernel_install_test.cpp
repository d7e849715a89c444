// Installing the resident kernel: the scan of the DOS segment, the heap reservation, the
// vectors it takes over and chains, keep-process, and the installation check it answers.
#include <gtest/gtest.h>

#include <array>

#include "kernel_rig.h"
#include "platform/bios_disk.h"

namespace kernel_rig {
namespace {

using platform::kDosSegment;

// The first six stand in the same order as the saved vectors compared further down, and 23h comes
// last because it has no entry there. The elements are single bytes, so sizeof gives their number.
constexpr uint8_t kHookedVectors[] = {0x08, 0x09, 0x13, 0x16, 0x21, 0x28, 0x23};

// CMP BYTE [critErr],0 ; JNZ +3 ; MOV SP,stackTop at offset `at` of the DOS segment.
void writePattern(Machine& m, uint16_t at, uint16_t critErr, uint16_t stackTop) {
  // Both addresses are stored low byte first, so critErr 0123h becomes 23h 01h. The scan has to
  // read them back from these places, at offsets 2 and 8 of the ten bytes.
  const uint8_t code[] = {
      0x80, 0x3E, static_cast<uint8_t>(critErr),  static_cast<uint8_t>(critErr >> 8), 0x00, 0x75,
      0x03, 0xBC, static_cast<uint8_t>(stackTop), static_cast<uint8_t>(stackTop >> 8)};
  for (size_t i = 0; i < sizeof code; ++i)
    m.write8(kDosSegment, static_cast<uint16_t>(at + i), code[i]);
}

// Clears the DOS segment's own pattern, ten bytes long, so that a case can show what the scan does
// without it.
void wipe(Machine& m, uint16_t at, int n) {
  for (int i = 0; i < n; ++i) m.write8(kDosSegment, static_cast<uint16_t>(at + i), 0);
}

// Reads the vectors in the order of kHookedVectors, so index i means the same interrupt in every
// copy.
std::array<FarAddress, sizeof kHookedVectors> vectorsOf(const KernelRig& rig) {
  std::array<FarAddress, sizeof kHookedVectors> v{};
  for (size_t i = 0; i < v.size(); ++i) v[i] = rig.vector(kHookedVectors[i]);
  return v;
}

TEST(KernelInstall, TheScanFindsTheCriticalErrorByteAndDosStackTopOrRefuses) {
  // Each case rewrites the DOS segment's code area before the installation.
  struct Case {
    const char* id;
    std::function<void(Machine&)> layout;
    int result;
    // Looked at only when the installation succeeds, so the refused cases leave both at 0.
    uint16_t critErr, stackTop;
  } cases[] = {
      {"scan-1", [](Machine&) {}, resident::kResident, platform::kDosCritErrOffset,
       platform::kDosStackTop},
      {"scan-2", [](Machine& m) { wipe(m, platform::kDosScanPatternOffset, 10); },
       resident::kDosFlagsNotFound, 0, 0},
      // Only look-alikes: the compare without the stack load seven bytes on, and the reverse.
      {"scan-3",
       [](Machine& m) {
         // At 0100h both compare bytes match, but BCh stands eight bytes on, at 0108h, instead of
         // seven. At 0110h the BCh is in its place at 0117h, but the second compare byte is
         // missing. A scan that tested only one half would accept one of them.
         wipe(m, platform::kDosScanPatternOffset, 10);
         m.write8(kDosSegment, 0x0100, 0x80);
         m.write8(kDosSegment, 0x0101, 0x3E);
         m.write8(kDosSegment, 0x0108, 0xBC);
         m.write8(kDosSegment, 0x0110, 0x80);
         m.write8(kDosSegment, 0x0117, 0xBC);
       },
       resident::kDosFlagsNotFound, 0, 0},
      // A look-alike first, then a real one: the first complete match wins.
      {"scan-4",
       [](Machine& m) {
         // The segment's own pattern is not wiped here, so the expected 0123h and 0456h can only
         // come from the copy at 0200h.
         m.write8(kDosSegment, 0x0100, 0x80);
         m.write8(kDosSegment, 0x0101, 0x3E);
         writePattern(m, 0x0200, 0x0123, 0x0456);
       },
       resident::kResident, 0x0123, 0x0456},
      // The last position scanned is 8191; one further is not looked at.
      {"scan-5",
       [](Machine& m) {
         wipe(m, platform::kDosScanPatternOffset, 10);
         // 1FFFh is 8191. The ten bytes run on to 2008h, so the limit applies to where a match
         // starts and not to where it ends.
         writePattern(m, 0x1FFF, 0x0321, 0x0654);
       },
       resident::kResident, 0x0321, 0x0654},
      {"scan-6",
       [](Machine& m) {
         wipe(m, platform::kDosScanPatternOffset, 10);
         writePattern(m, 0x2000, 0x0321, 0x0654);
       },
       resident::kDosFlagsNotFound, 0, 0},
  };
  for (const Case& c : cases) {
    KernelRig rig;
    c.layout(rig.pc.machine);
    // Taken after the layout is written and just before the installation, so any difference is the
    // installer's doing.
    const auto before = vectorsOf(rig);
    EXPECT_EQ(rig.install(), c.result) << c.id;
    if (c.result != resident::kResident) {
      EXPECT_EQ(vectorsOf(rig), before) << c.id << ": nothing is hooked";
      EXPECT_FALSE(rig.pc.dos.resident) << c.id;
      continue;
    }
    EXPECT_EQ(rig.kernel.critErrPtr, (FarAddress{kDosSegment, c.critErr})) << c.id;
    EXPECT_EQ(rig.kernel.dosStackTop, c.stackTop) << c.id;
  }
}

// The block ends at 0800h + 1000h = 1800h, and the stack at 1000h, which leaves 0800h paragraphs
// of heap. A request for exactly that many fits, and 0801h is one too many.
TEST(KernelInstall, TheReservationMustFitTheHeapOfTheMemoryBlock) {
  // The block is 1000h paragraphs from the PSP at 0800h; the program's stack ends at 1000h.
  struct Case {
    const char* id;
    uint16_t paragraphs;
    int result;
  } cases[] = {
      {"heap-1", 0, resident::kResident},
      {"heap-2", 0x0800, resident::kResident},
      {"heap-3", 0x0801, resident::kReservationFailed},
  };
  for (const Case& c : cases) {
    KernelRig rig;
    const auto before = vectorsOf(rig);
    EXPECT_EQ(rig.install(kAltLeftShift, c.paragraphs), c.result) << c.id;
    EXPECT_EQ(rig.pc.dos.resident, c.result == resident::kResident) << c.id;
    if (c.result != resident::kResident) {
      // The reservation fails with every vector still as it was, so a program that ends after the
      // refusal leaves no interrupt pointing into its freed memory.
      EXPECT_EQ(vectorsOf(rig), before) << c.id;
    }
  }
}

// After the installation, a DOS call, a key, timer ticks and a disk call are each sent through the
// new handlers, to see that the old ones below still do their work.
TEST(KernelInstall, GoesResidentWithItsWholeBlockAndChainsEveryVectorItTakes) {
  for (const uint8_t major : {uint8_t{2}, uint8_t{3}}) {
    KernelRig rig({.dosMajor = major, .dosMinor = 10});
    const auto before = vectorsOf(rig);
    ASSERT_EQ(rig.install(), resident::kResident);
    EXPECT_TRUE(rig.pc.dos.resident);
    EXPECT_EQ(rig.pc.dos.returnCode, 0);
    EXPECT_EQ(rig.pc.dos.residentParagraphs, platform::kProgramParagraphs);
    // The kernel keeps the DOS version as one status bit, which must be set for 3 and clear for 2.
    EXPECT_EQ((rig.kernel.status & resident::kStatusDos3) != 0, major >= 3);
    EXPECT_EQ(rig.kernel.inDosPtr, (FarAddress{kDosSegment, platform::kDosInDosOffset}));
    EXPECT_EQ(rig.kernel.ownPsp, platform::kProgramPsp);
    EXPECT_EQ(rig.kernel.ownDta, (FarAddress{platform::kProgramPsp, 0x0080}));
    const auto after = vectorsOf(rig);
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_NE(after[i], before[i]) << "vector " << int(kHookedVectors[i]);
    // Same order as the first six of kHookedVectors. The loop below runs over this array's size,
    // so vector 23h, which `before` also holds, is left out.
    const FarAddress saved[] = {rig.kernel.oldTimer, rig.kernel.oldKeyboard,
                                rig.kernel.oldDisk,  rig.kernel.oldKeyboardService,
                                rig.kernel.oldDos,   rig.kernel.oldDosIdle};
    for (size_t i = 0; i < std::size(saved); ++i) EXPECT_EQ(saved[i], before[i]);

    // What the kernel does not answer reaches the handlers below it.
    EXPECT_EQ(rig.dos(0x3000).al(), major);
    // The q goes in as scan codes through the keyboard interrupt and comes out of the BIOS as
    // 1071h: scan code 10h, character 71h.
    platform::deliverScanCodes(rig.pc, typed('q').view());
    EXPECT_EQ(rig.readKey(), 0x1071);
    // Each wait takes one tick. A count of 2 shows that the BIOS timer handler ran once for each,
    // neither skipped nor called twice.
    rig.source.ticks(2);
    EXPECT_TRUE(rig.pc.machine.waitForEvent(platform::WaitFor::time));
    EXPECT_TRUE(rig.pc.machine.waitForEvent(platform::WaitFor::time));
    EXPECT_EQ(platform::tickCount(rig.pc.machine), 2u);
    Regs disk;
    // A read of no sectors, which the disk BIOS refuses. Its error code and the carry flag must
    // come back through the kernel's handler unchanged.
    disk.ax = 0x0200;
    rig.pc.machine.intr(0x13, disk);
    EXPECT_TRUE(disk.carry);
    EXPECT_EQ(disk.ah(), platform::kDiskBadCommand);
    // The version bit is masked out because it stays set on DOS 3. Any other bit left here would
    // mean that a handler did not clear its mark on the way out.
    EXPECT_EQ(rig.kernel.status & ~resident::kStatusDos3, 0) << "no handler is left marked";
  }
}

TEST(KernelInstall, TheResidentCopyAnswersItsOwnInstallationCheckOnly) {
  KernelRig rig;
  // The BIOS leaves AX as it was for a function it does not know, so an unchanged word means that
  // nobody answered. Only after the installation does the same word bring the reply.
  EXPECT_EQ(rig.keyboard(kCheckWord).ax, kCheckWord) << "nothing resident yet";
  ASSERT_EQ(rig.install(), resident::kResident);
  EXPECT_EQ(rig.keyboard(kCheckWord).ax, kInstalledReply);
  EXPECT_EQ(rig.keyboard(0x033B).ax, 0x033B) << "the financial calculator's word goes on";
  EXPECT_EQ(rig.keyboard(0x3BF2).ax, 0x3BF2);
}

TEST(KernelInstall, MarkedDosFunctionsAreThoseDuringWhichAPopupIsUnsafe) {
  // The marked functions do not form one range: 25h and 27h are marked while 26h between them is
  // not. The second list therefore holds many direct neighbours, such as 0Ch, 2Fh, 48h and 5Dh, as
  // well as both ends, 00h and FFh.
  const uint8_t marked[] = {0x0D, 0x25, 0x27, 0x2E, 0x30, 0x36, 0x47,
                            0x4E, 0x4F, 0x54, 0x56, 0x57, 0x59, 0x5C};
  const uint8_t unmarked[] = {0x00, 0x01, 0x0A, 0x0C, 0x26, 0x2F, 0x31, 0x33, 0x34, 0x35,
                              0x48, 0x4D, 0x50, 0x51, 0x55, 0x58, 0x5D, 0x62, 0x63, 0xFF};
  for (const uint8_t f : marked) EXPECT_TRUE(resident::isMarkedDosFunction(f)) << int(f);
  for (const uint8_t f : unmarked) EXPECT_FALSE(resident::isMarkedDosFunction(f)) << int(f);
}

}  // namespace
}  // namespace kernel_rig
