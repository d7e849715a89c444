// The shell's file and printer routines over the stand-in DOS: one shared handle, exact bytes
// on the host, and the vectors put back after every call.
#include "shell/dos_io.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "dos_io_fixture.h"

namespace shell {
namespace {

using testing::readHostFile;
using testing::ScratchDir;
using testing::ShellFixture;
using testing::writeHostFile;

// Both vectors are held together so that one comparison shows whether a routine has put back
// everything it hooked.
struct Vectors {
  platform::FarAddress ctrlC, criticalError;
  friend bool operator==(const Vectors&, const Vectors&) = default;
};

// DOS calls interrupt 23h on Ctrl-C and interrupt 24h on a critical error such as a failing disk.
Vectors vectors(const platform::Machine& m) {
  return {m.vector(0x23), m.vector(0x24)};
}

// The first open creates the tape. The second has to place the handle at the end of the file, or
// the new line would overwrite the first one.
TEST(DosIo, TheTapeIsAppendedAcrossOpensWithItsExactBytes) {
  ScratchDir dir;
  const std::string tape = dir.file("TAVP.TAP");
  ShellFixture f;
  const Vectors before = vectors(f.pc.machine);
  ASSERT_EQ(openAppend(f.shell, tape.c_str()), 0) << "created";
  EXPECT_EQ(f.writeTape("12.5 \xFA\xFA +\r\n"), 0);
  EXPECT_EQ(closeFile(f.shell), 0);
  ASSERT_EQ(openAppend(f.shell, tape.c_str()), 0) << "opened at its end";
  EXPECT_EQ(f.writeTape("      12.5\r\n"), 0);
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(vectors(f.pc.machine), before);

  // A second fixture shares nothing with the first except the host file, so the end of the tape
  // must be found again from the file itself.
  ShellFixture later;  // a later pop-up
  ASSERT_EQ(openAppend(later.shell, tape.c_str()), 0);
  // Byte 1Ah is the DOS text end mark; here it must go through as an ordinary byte, neither
  // dropped nor ending the write early.
  EXPECT_EQ(later.writeTape("\x1A"), 0);
  EXPECT_EQ(closeFile(later.shell), 0);
  EXPECT_EQ(readHostFile(tape), "12.5 \xFA\xFA +\r\n      12.5\r\n\x1A");
}

TEST(DosIo, ProgramFileBytesGoOutAndComeBackWhole) {
  ScratchDir dir;
  const std::string name = dir.file("PROG.TXT");
  writeHostFile(name, "an older, longer program file that the save replaces");
  std::string program;
  // 7 has no factor in common with 256, so every 256 bytes in a row hold each byte value once,
  // including 0, CR, LF and 1Ah. A text-mode translation anywhere on the way would show up.
  for (int i = 0; i < 1500; ++i) program += static_cast<char>(i * 7 % 256);
  ShellFixture f;
  ASSERT_EQ(createFile(f.shell, name.c_str()), 0);
  EXPECT_EQ(writeBytes(f.shell, f.bytes(program), static_cast<int>(program.size())), 0);
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(readHostFile(name), program);

  ASSERT_EQ(openReadOnly(f.shell, name.c_str()), 0);
  std::string back;
  uint8_t piece[700];
  // The 1500 bytes come back as 700, 700 and 100; the fourth read returns 0 and ends the loop.
  for (int n; (n = readBytes(f.shell, piece, sizeof piece)) > 0;)
    back.append(reinterpret_cast<char*>(piece), static_cast<size_t>(n));
  // Reading again at the end must go on giving 0 and not turn into an error.
  EXPECT_EQ(readBytes(f.shell, piece, sizeof piece), 0) << "end of the file";
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(back, program);
}

TEST(DosIo, OpenFailuresReportWhatTheRoutinesPromise) {
  ScratchDir dir;
  const std::string missing = dir.file("NOPE.TXT");
  const std::string noDir = dir.file("no/such/TAVP.TAP");
  const std::string tooLong(300, 'x');
  ShellFixture f;
  struct Case {
    const char* id;
    int result;
    int expected;
  };
  // The calls run in the order written while the array is filled. The close stands last, so its 1
  // also shows that none of the seven failed opens left the shared handle open. With the directory
  // missing, opening an existing file reports 3, while append and create report 1.
  const Case cases[] = {
      {"open-1 existing, missing", openExisting(f.shell, missing.c_str()), 2},
      {"open-2 read-only, missing", openReadOnly(f.shell, missing.c_str()), 2},
      {"open-3 existing, no directory", openExisting(f.shell, noDir.c_str()), 3},
      {"open-4 append, no directory", openAppend(f.shell, noDir.c_str()), 1},
      {"open-5 create, no directory", createFile(f.shell, noDir.c_str()), 1},
      {"open-6 name too long", openExisting(f.shell, tooLong.c_str()), 3},
      {"open-7 empty name", openExisting(f.shell, ""), 2},
      {"open-8 close with nothing open", closeFile(f.shell), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.id;
  // A failed open must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(f.user.keysTyped(), 0) << "no box";
}

TEST(DosIo, AFullDiskIsAFailedWriteWithoutABox) {
  ScratchDir dir;
  ShellFixture f;
  const std::string before = testing::screenBytes(f.pc.machine);
  ASSERT_EQ(openAppend(f.shell, dir.file("TAVP.TAP").c_str()), 0);
  // The number says which of the coming writes fails: 1 is the next one. The fault is used up when
  // it strikes, so it is armed again before the second write.
  f.pc.dos.writeFault = {1, ENOSPC};
  // The two write routines report failure differently: -1 from the tape write, 1 from writeBytes.
  // Callers must test for the right one.
  EXPECT_EQ(f.writeTape("1\r\n"), -1);
  f.pc.dos.writeFault = {1, ENOSPC};
  EXPECT_EQ(writeBytes(f.shell, f.bytes("|\r\n"), 3), 1);
  // A failed write leaves the handle open, so it still has to be closed, and that close succeeds.
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(testing::screenBytes(f.pc.machine), before);
  EXPECT_EQ(f.user.keysTyped(), 0);
}

// A FIFO or a device is no file: every open answers at once (a FIFO without a writer would
// block a plain open for reading) and fails, and no handle is left behind.
TEST(DosIo, FifosAndDevicesAreNotOpenedAsFiles) {
  ScratchDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/full")}) {
    SCOPED_TRACE(name);
    // A new fixture for each name keeps a handle left by one name from hiding behind the next.
    ShellFixture f;
    EXPECT_EQ(openReadOnly(f.shell, name.c_str()), 2);
    EXPECT_EQ(openExisting(f.shell, name.c_str()), 2);
    EXPECT_EQ(openAppend(f.shell, name.c_str()), 1);
    EXPECT_EQ(createFile(f.shell, name.c_str()), 1);
    EXPECT_FALSE(f.shell.files.open);
    // A descriptor of -1 marks a free entry in the handle table.
    for (const platform::DosFile& file : f.pc.dos.files) EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(f.user.keysTyped(), 0) << "no box";
  }
  // Creating normally replaces what is there; the refused create must leave the FIFO in place.
  EXPECT_EQ(::access(fifo.c_str(), F_OK), 0);
}

// To DOS, a write of zero bytes means cutting the file off at the current position. Just after
// opening, that would empty the file, so a count of 0 must not reach DOS as a write.
TEST(DosIo, AWriteOfNoBytesLeavesTheFileAlone) {
  ScratchDir dir;
  const std::string name = dir.file("KEEP.TXT");
  writeHostFile(name, "abc");
  ShellFixture f;
  ASSERT_EQ(openExisting(f.shell, name.c_str()), 0);
  EXPECT_EQ(writeBytes(f.shell, f.bytes(""), 0), 0);
  EXPECT_EQ(writeTapeBytes(f.shell, f.bytes(""), 0), 0);
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(readHostFile(name), "abc");
}

TEST(DosIo, AbortFailsOnlyTheWriteItAnswered) {
  ScratchDir dir;
  const std::string tape = dir.file("TAVP.TAP");
  ShellFixture f;
  ASSERT_EQ(openAppend(f.shell, tape.c_str()), 0);
  // The second write from here fails with an I/O error, which, unlike a full disk, brings up the
  // error box.
  f.pc.dos.writeFault = {2, EIO};
  // The answer is typed ahead because the box waits for a key inside writeTape.
  f.user.type('a');
  EXPECT_EQ(f.writeTape("one\r\n"), 0);
  EXPECT_EQ(f.writeTape("two\r\n"), -1);
  EXPECT_EQ(f.writeTape("three\r\n"), 0);
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(readHostFile(tape), "one\r\nthree\r\n");
}

// The plain DOS rename refuses a name that exists, but renameFile must replace the old target, so
// a save can write a temporary file first and swap it in once complete.
TEST(DosIo, ASaveTakesTheTargetsPlaceByRename) {
  ScratchDir dir;
  const std::string target = dir.file("PROG.TXT");
  const std::string temporary = dir.file("PROG.$$$");
  writeHostFile(target, "old");
  ShellFixture f;
  ASSERT_EQ(createFile(f.shell, temporary.c_str()), 0);
  ASSERT_EQ(writeBytes(f.shell, f.bytes("new"), 3), 0);
  ASSERT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(renameFile(f.shell, temporary.c_str(), target.c_str()), 0);
  EXPECT_EQ(readHostFile(target), "new");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  // The temporary name is gone after the first rename, so a repeat reports 2, as does deleting a
  // missing file below.
  EXPECT_EQ(renameFile(f.shell, temporary.c_str(), target.c_str()), 2);
  EXPECT_EQ(deleteFile(f.shell, target.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(deleteFile(f.shell, target.c_str()), 2);
}

TEST(DosIo, PrintingIsNotInterruptedByCtrlC) {
  ScratchDir dir;
  const std::string printer = dir.file("lpt");
  ShellFixture f;
  f.pc.dos.config.printerPath = printer;
  int ctrlC = 0;
  const platform::FarAddress programsHandler =
      f.pc.machine.registerHandler([&](platform::Machine&, platform::Regs&) { ++ctrlC; });
  // The program's own handler goes in before the vectors are noted, so the last comparison proves
  // that this handler is the one put back.
  f.pc.machine.setVector(0x23, programsHandler);
  const Vectors before = vectors(f.pc.machine);
  // Ctrl-C is already waiting in the keyboard when printing starts. DOS looks for it during
  // character output and would call interrupt 23h, which the counter would record.
  platform::deliverScanCodes(
      f.pc,
      platform::usKeyboard::withHeld({platform::PcKey::ctrl}, *platform::usKeyboard::character('c'))
          .view());
  EXPECT_EQ(printChar(f.shell, 'A'), 0);
  EXPECT_EQ(printChar(f.shell, '\xFA'), 0);
  EXPECT_EQ(ctrlC, 0);
  EXPECT_EQ(vectors(f.pc.machine), before);
  EXPECT_EQ(readHostFile(printer), "A\xFA");
}

}  // namespace
}  // namespace shell
