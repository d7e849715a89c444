// The critical-error box as the user meets it: raised by real DOS failures of the shell's
// routines, read straight from video memory while it waits for the answer.
#include "shell/critical_error.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "dos_io_fixture.h"

namespace shell {
namespace {

using testing::attrAt;
using testing::ScratchDir;
using testing::ShellFixture;
using testing::textAt;

// 23 characters, with R at offset 4 and A at offset 13. The text starts at screen column 27, which
// puts the two letters at columns 31 and 40.
const std::string kQuestion = "    Retry or Abort ?   ";

// One line of the box, 1 + 28 + 1 = 30 characters, which covers screen columns 25 to 54.
std::string border(char left, char fill, char right) {
  return std::string(1, left) + std::string(28, fill) + std::string(1, right);
}

TEST(CriticalErrorBox, ShowsTheFailureAsksAndLeavesTheScreenAsItWas) {
  ScratchDir dir;
  ShellFixture f;
  ASSERT_EQ(openAppend(f.shell, dir.file("TAVP.TAP").c_str()), 0);
  // Taken after the file is open, so that the box alone can account for a difference at the end.
  const std::string before = testing::screenBytes(f.pc.machine);
  // The fault strikes one write and is then used up: in the tests below a retry or a second write
  // succeeds without its being cleared.
  f.pc.dos.writeFault = {1, EIO};
  // Keys are queued before the call, because the write doesn't return until the box has its
  // answer.
  f.user.type('a');
  EXPECT_EQ(f.writeTape("12.50\r\n"), -1);

  const std::string& seen = f.user.screenAtBox();
  // Must stop the test here: textAt and attrAt index the copied screen without a bounds check.
  ASSERT_FALSE(seen.empty()) << "the box was never shown";
  EXPECT_EQ(textAt(seen, 8, 25, 30), border('\xC9', '\xCD', '\xBB'));
  EXPECT_EQ(textAt(seen, 9, 25, 30), "\xBA Disk error on C:           \xBA");
  EXPECT_EQ(textAt(seen, 10, 25, 30), "\xBA  Disk error or bad disk    \xBA");
  EXPECT_EQ(textAt(seen, 11, 25, 30), border('\xBA', ' ', '\xBA'));
  EXPECT_EQ(textAt(seen, 12, 25, 30), "\xBA " + kQuestion + "    \xBA");
  EXPECT_EQ(textAt(seen, 13, 25, 30), border('\xC8', '\xCD', '\xBC'));
  for (int row = 8; row <= 13; ++row)
    for (int col = 25; col <= 54; ++col) {
      // The two key letters stand out in 0x07, light grey on black, against the box's 0x70, black
      // on light grey.
      const bool choice = row == 12 && (col == 31 || col == 40);
      EXPECT_EQ(attrAt(seen, row, col), choice ? 0x07 : 0x70) << row << "," << col;
    }
  EXPECT_EQ(textAt(seen, 12, 31, 1), "R");
  EXPECT_EQ(textAt(seen, 12, 40, 1), "A");
  EXPECT_EQ(textAt(seen, 7, 25, 30), textAt(before, 7, 25, 30)) << "nothing drawn outside";
  // Compares attributes as well as characters, so the colours under the box must come back too.
  EXPECT_EQ(testing::screenBytes(f.pc.machine), before);
  EXPECT_EQ(closeFile(f.shell), 0);
  EXPECT_EQ(testing::readHostFile(dir.file("TAVP.TAP")), "") << "Abort lost the write";
}

// The register values DOS passes to interrupt 24h: AH with the kind of failure, AL with the drive
// (0 is A), and the error code, which goes into DI.
struct MessageCase {
  const char* id;
  uint8_t ah, al, code;
  const char* heading;
  const char* message;
};

// Bit 7 of AH marks a failure that is not a disk's, so code 0 means write protected with 0x39 but
// printer offline with 0x80. Code 9 names the printer even when AH says disk, as msg-9 shows. The
// messages are padded to 23 characters, so the comparison also covers the blanks after a short
// text.
constexpr MessageCase kMessageCases[] = {
    {"msg-1", 0x39, 0, 0, "Disk error on A:", "Disk is write protected"},
    {"msg-2", 0x38, 1, 1, "Disk error on B:", "No such drive on system"},
    {"msg-3", 0x38, 2, 2, "Disk error on C:", "No disk or unformatted "},
    {"msg-4", 0x39, 0, 3, "Disk error on A:", "Disk error or bad disk "},
    {"msg-5", 0x38, 0, 8, "Disk error on A:", "Disk error or bad disk "},
    {"msg-6", 0x39, 3, 10, "Disk error on D:", "Disk error or bad disk "},
    {"msg-7", 0x38, 0, 12, "Disk error on A:", "Disk error or bad disk "},
    {"msg-8", 0xB9, 0, 9, "Printer error:", "Printer out of paper   "},
    {"msg-9", 0x39, 0, 9, "Printer error:", "Printer out of paper   "},
    {"msg-10", 0xB9, 0, 2, "Printer error:", "Printer offline        "},
    {"msg-11", 0xB9, 0, 10, "Printer error:", "Printer offline        "},
    {"msg-12", 0x80, 0, 0, "Printer error:", "Printer offline        "},
};

TEST(CriticalErrorBox, HeadingAndMessageNameTheFailure) {
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(c.id);
    ShellFixture f;
    // The interrupt is raised directly here, not by a shell routine, so the test installs and
    // restores the handler itself.
    installCriticalErrorHandler(f.shell);
    f.user.type('a');
    platform::Regs r;
    r.setAh(c.ah);
    r.setAl(c.al);
    r.di = c.code;
    f.pc.machine.intr(0x24, r);
    restoreCriticalErrorHandler(f.shell);
    // AL = 0 tells DOS to ignore the error and carry on, so the failure reaches the shell through
    // errorFlag instead.
    EXPECT_EQ(r.al(), 0) << "Abort answers ignore";
    EXPECT_TRUE(f.shell.files.errorFlag);
    const std::string& seen = f.user.screenAtBox();
    ASSERT_FALSE(seen.empty());
    const std::string heading = c.heading;
    // Headings differ in length, 16 characters for a drive and 14 for the printer, so just the
    // heading's own length is compared. It starts one column left of the message.
    EXPECT_EQ(textAt(seen, 9, 27, static_cast<int>(heading.size())), heading);
    EXPECT_EQ(textAt(seen, 10, 28, 23), c.message);
  }
}

TEST(CriticalErrorBox, OtherKeysBeepAndRetryRepeatsTheWrite) {
  ScratchDir dir;
  ShellFixture f;
  ASSERT_EQ(openAppend(f.shell, dir.file("TAVP.TAP").c_str()), 0);
  f.pc.dos.writeFault = {1, EIO};
  f.user.type('x').type('R');
  // The speaker counts from the start of the machine, so the test takes a difference.
  const int beepsBefore = f.beeps();
  // The fault is used up by the first attempt, so the retry writes the text and the call reports
  // success. The file must then hold the text once.
  EXPECT_EQ(f.writeTape("END\r\n"), 0);
  EXPECT_EQ(f.beeps() - beepsBefore, 1) << "x beeped once";
  EXPECT_EQ(f.user.keysTyped(), 2);
  EXPECT_FALSE(testing::boxShown(f.pc.machine));
  closeFile(f.shell);
  EXPECT_EQ(testing::readHostFile(dir.file("TAVP.TAP")), "END\r\n");
}

TEST(CriticalErrorBox, CtrlCAtTheQuestionOnlyBeeps) {
  ScratchDir dir;
  ShellFixture f;
  int ctrlC = 0;
  // Stands in for the program's own Ctrl-C handler and counts its calls; the count must stay at 0.
  f.pc.machine.setVector(
      0x23, f.pc.machine.registerHandler([&](platform::Machine&, platform::Regs&) { ++ctrlC; }));
  // Break checking is switched on so that a count of 0 can't come from DOS not looking for Ctrl-C.
  f.pc.dos.breakCheck = true;
  ASSERT_EQ(openAppend(f.shell, dir.file("TAVP.TAP").c_str()), 0);
  f.pc.dos.writeFault = {1, EIO};
  f.user.typeCtrl('c').type('A');
  const int beepsBefore = f.beeps();
  EXPECT_EQ(f.writeTape("1\r\n"), -1);
  EXPECT_EQ(f.beeps() - beepsBefore, 1);
  EXPECT_EQ(ctrlC, 0) << "the program's Ctrl-C handler was not called";
  EXPECT_TRUE(f.user.allTyped());
  // The aborted "1" is lost, but the file stays open and usable, so it ends up with "2" alone.
  EXPECT_EQ(f.writeTape("2\r\n"), 0) << "taping goes on";
  closeFile(f.shell);
  EXPECT_EQ(testing::readHostFile(dir.file("TAVP.TAP")), "2\r\n");
}

// Both interrupts come between one install and one restore, which makes them errors of the same
// call. The queued 'r' is bait: a second box would consume it, so one key typed and one left over
// prove that no box came up.
TEST(CriticalErrorBox, AfterAbortASecondErrorOfTheCallIsIgnoredWithoutABox) {
  ShellFixture f;
  installCriticalErrorHandler(f.shell);
  f.user.type('a').type('r');
  platform::Regs first;
  first.setAh(0x39);
  f.pc.machine.intr(0x24, first);
  EXPECT_EQ(first.al(), 0);
  const std::string after = testing::screenBytes(f.pc.machine);
  platform::Regs second;
  second.setAh(0x39);
  f.pc.machine.intr(0x24, second);
  restoreCriticalErrorHandler(f.shell);
  EXPECT_EQ(second.al(), 0);
  EXPECT_EQ(f.user.keysTyped(), 1) << "no question was asked";
  EXPECT_FALSE(f.user.allTyped());
  EXPECT_EQ(testing::screenBytes(f.pc.machine), after);
}

TEST(CriticalErrorBox, AFailureOnDriveBNamesDriveB) {
  ScratchDir dir;
  ShellFixture f;
  platform::Regs select;
  // DOS function 0Eh selects the current drive, with 0 for A and 1 for B. The box must then name
  // B.
  select.ax = 0x0E00;
  select.setDl(1);
  f.pc.machine.intr(0x21, select);
  ASSERT_EQ(createFile(f.shell, dir.file("B.TAP").c_str()), 0);
  f.pc.dos.writeFault = {1, EIO};
  f.user.type('a');
  // A failed writeBytes returns 1, unlike writeTape, which returns -1.
  EXPECT_EQ(writeBytes(f.shell, f.bytes("x"), 1), 1);
  EXPECT_EQ(textAt(f.user.screenAtBox(), 9, 27, 16), "Disk error on B:");
}

TEST(CriticalErrorBox, AWriteProtectedTapeSaysSo) {
  ScratchDir dir;
  ShellFixture f;
  ASSERT_EQ(openAppend(f.shell, dir.file("TAVP.TAP").c_str()), 0);
  // The host's read-only file system error has to arrive as the DOS write-protect failure, where
  // EIO gives the general disk message.
  f.pc.dos.writeFault = {1, EROFS};
  f.user.type('a');
  EXPECT_EQ(f.writeTape("1\r\n"), -1);
  EXPECT_EQ(textAt(f.user.screenAtBox(), 10, 28, 23), "Disk is write protected");
}

TEST(CriticalErrorBox, PrinterFailuresNameThePrinter) {
  struct Case {
    const char* id;
    std::optional<std::string> printer;
    const char* message;
  };
  ScratchDir dir;
  const std::string fifo = dir.file("lpt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Three ways for the host to fail: no printer path at all, a device that reports no space on
  // each write, and a pipe without a reader. The full device alone counts as out of paper.
  const Case cases[] = {
      {"prn-1 no printer", std::nullopt, "Printer offline        "},
      {"prn-2 full printer", "/dev/full", "Printer out of paper   "},
      {"prn-3 a FIFO nobody reads", fifo, "Printer offline        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellFixture f;
    f.pc.dos.config.printerPath = c.printer;
    f.user.type('a');
    EXPECT_EQ(printChar(f.shell, 'A'), 1);
    const std::string& seen = f.user.screenAtBox();
    EXPECT_EQ(textAt(seen, 9, 27, 14), "Printer error:");
    EXPECT_EQ(textAt(seen, 10, 28, 23), c.message);
    EXPECT_FALSE(f.shell.files.errorFlag) << "printChar clears it";
  }
}

TEST(CriticalErrorBox, RetryPrintsOnceThePrinterIsOnLine) {
  ScratchDir dir;
  ShellFixture f;
  const std::string printer = dir.file("lpt");
  // BoxUser takes one callback off its queue for each key awaited at the box. The empty one uses
  // up the first key, so the first retry fails again; the printer path is set before the second
  // key, and that retry prints.
  f.user.beforeNextKey({}).beforeNextKey([&] { f.pc.dos.config.printerPath = printer; });
  f.user.type('r').type('r');
  EXPECT_EQ(printChar(f.shell, 'Z'), 0);
  EXPECT_EQ(f.user.keysTyped(), 2);
  EXPECT_EQ(testing::readHostFile(printer), "Z");
}

// Permission bits deny only an unprivileged user: the tape is opened in a child process that
// is one.
TEST(CriticalErrorBoxDeathTest, AReadOnlyTapeFileOrDirectoryRaisesWriteProtect) {
  struct Case {
    const char* id;
    const char* file;  // in a read-only directory; "TAVP.TAP" exists and is read-only
  };
  // The first case opens an existing file that denies writing; the second needs a new file in a
  // directory that denies creating one. Both must return 1 and leave the existing file readable
  // and unchanged.
  for (const Case& c :
       {Case{"ro-1 read-only file", "TAVP.TAP"}, Case{"ro-2 read-only directory", "NEW.TAP"}}) {
    SCOPED_TRACE(c.id);
    const ScratchDir dir;  // made and removed here: the child ends without removing anything
    // The block runs in a child process, where a failed expectation would not reach the parent.
    // Problems are therefore collected in a string, printed to stderr and turned into the exit
    // code. The files and their permissions are set up before privileges are dropped, and the
    // shell is created afterwards. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
          const std::string ro = dir.file("ro");
          std::filesystem::create_directory(ro);
          testing::writeHostFile(ro + "/TAVP.TAP", "kept");
          ::chmod((ro + "/TAVP.TAP").c_str(), 0444);
          ::chmod(ro.c_str(), 0555);
          std::string why;
          if (!platform::testing::becomeUnprivileged()) why = "cannot drop privileges";
          ShellFixture f;
          f.user.type('a');
          if (openAppend(f.shell, (ro + "/" + c.file).c_str()) != 1) why += "opened; ";
          if (textAt(f.user.screenAtBox(), 10, 28, 23) != "Disk is write protected")
            why += "no write-protect box; ";
          if (testing::readHostFile(ro + "/TAVP.TAP") != "kept") why += "file changed; ";
          if (openReadOnly(f.shell, (ro + "/TAVP.TAP").c_str()) != 0)
            why += "a read-only file does not open for reading; ";
          std::fprintf(stderr, "%s\n", why.c_str());
          std::fflush(stderr);
          std::_Exit(why.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace shell
