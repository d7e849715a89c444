// The stand-in DOS's files and printer on the host: exact bytes, DOS's error codes, and the
// critical errors raised for the failures DOS reports through INT 24h.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;
using testing::readHostFile;
using testing::ScratchDir;
using testing::writeHostFile;

// The answers an INT 24h handler can give, passed to answerCriticalErrors in the order in which
// they are to be used.
constexpr uint8_t kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3;

// Creates the file, or empties an existing one, and returns its handle. A failure is recorded but
// does not end the test, because ASSERT cannot be used in a function that returns a value; ax then
// holds an error code, not a handle.
uint16_t createOrDie(DosFixture& f, const std::string& name) {
  const Regs r = f.onName(0x3C00, name);
  EXPECT_FALSE(r.carry) << name;
  return r.ax;
}

TEST(DosFiles, AppendingAcrossOpensAndSessionsKeepsEveryByte) {
  ScratchDir dir;
  const std::string name = dir.file("TAVP.TAP");
  {
    // Each DosFixture is a session of its own. The inner scope ends the first one, so what the
    // later sessions find can only have come through the host file.
    DosFixture f;
    const uint16_t h = createOrDie(f, name);
    EXPECT_EQ(f.write(h, "12.5 ....... +\r\n").ax, 16);
    EXPECT_FALSE(f.close(h).carry);
  }
  // The second line has 0xFA and 0x1A bytes in it. 0x1A is the DOS end-of-text mark, but here it
  // has to be stored like any other byte.
  for (const char* line : {"  12.50\r\n", "\xFA\xFA\x1A\r\n"}) {
    DosFixture f;
    const Regs open = f.onName(0x3D02, name);
    ASSERT_FALSE(open.carry);
    // Opening puts the pointer at the start, so without this seek to the end each session would
    // write over the first line.
    f.seek(open.ax, 2, 0);
    f.write(open.ax, line);
    f.close(open.ax);
  }
  EXPECT_EQ(readHostFile(name), "12.5 ....... +\r\n  12.50\r\n\xFA\xFA\x1A\r\n");
}

TEST(DosFiles, ReadSeekAndTruncateWorkOnTheHostFile) {
  ScratchDir dir;
  const std::string name = dir.file("prog.txt");
  // Three lines of 4 bytes and the 0x1A make 13 bytes. One before the end is therefore position
  // 12, and a read of 100 bytes from there gives just the one left.
  writeHostFile(name, "|a\r\n|b\r\n|c\r\n\x1A");
  DosFixture f;
  const Regs open = f.onName(0x3D02, name);
  ASSERT_FALSE(open.carry);
  const uint16_t h = open.ax;
  EXPECT_EQ(f.read(h, 4).ax, 4);
  EXPECT_EQ(f.getBytes(testing::kBufferOffset, 4), "|a\r\n");
  // Moving by 0 from the current position changes nothing and reports the pointer, which the read
  // has moved to 4.
  const Regs here = f.seek(h, 1, 0);
  EXPECT_EQ(here.ax, 4);
  EXPECT_EQ(f.seek(h, 2, -1).ax, 12);
  EXPECT_EQ(f.read(h, 100).ax, 1);
  EXPECT_EQ(f.read(h, 100).ax, 0) << "end of file";
  // Position 8 is the end of the second line, so the empty write that follows cuts off the third
  // line and the 0x1A.
  f.seek(h, 0, 8);
  EXPECT_EQ(f.write(h, "").ax, 0) << "a write of no bytes truncates at the pointer";
  f.close(h);
  EXPECT_EQ(readHostFile(name), "|a\r\n|b\r\n");
}

TEST(DosFiles, ErrorsAreTheCodesDosReports) {
  ScratchDir dir;
  writeHostFile(dir.file("exists"), "x");
  struct Case {
    const char* id;
    // Gets the fixture as a parameter because each case runs on a new one, made in the loop. The
    // expected error then cannot be a leftover of the case before.
    std::function<Regs(DosFixture&)> call;
    uint16_t error;
  };
  // A missing last name gives file not found, while a missing directory on the way to it gives
  // path not found, for opening and creating alike.
  const Case cases[] = {
      {"err-1 open missing", [&](DosFixture& f) { return f.onName(0x3D02, dir.file("no")); },
       kErrFileNotFound},
      {"err-2 open in missing dir",
       [&](DosFixture& f) { return f.onName(0x3D00, dir.file("no/such")); }, kErrPathNotFound},
      {"err-3 create in missing dir",
       [&](DosFixture& f) { return f.onName(0x3C00, dir.file("no/such")); }, kErrPathNotFound},
      {"err-4 open a directory", [&](DosFixture& f) { return f.onName(0x3D00, dir.path()); },
       kErrAccessDenied},
      {"err-5 bad access code", [&](DosFixture& f) { return f.onName(0x3D03, dir.file("exists")); },
       kErrInvalidAccess},
      {"err-6 close unknown handle", [](DosFixture& f) { return f.close(9); }, kErrInvalidHandle},
      {"err-7 read unknown handle", [](DosFixture& f) { return f.read(12, 1); }, kErrInvalidHandle},
      {"err-8 delete missing", [&](DosFixture& f) { return f.onName(0x4100, dir.file("no")); },
       kErrFileNotFound},
      {"err-9 write on a read handle",
       [&](DosFixture& f) { return f.write(f.onName(0x3D00, dir.file("exists")).ax, "y"); },
       kErrAccessDenied},
      {"err-10 empty name", [](DosFixture& f) { return f.onName(0x3D02, ""); }, kErrFileNotFound},
      {"err-11 name without end",
       [](DosFixture& f) {
         // Fills the name buffer with 200 letters and no zero among them. Such a name is refused
         // as a bad path.
         for (uint16_t i = 0; i < 200; ++i) f.m.write8(testing::kScratchSegment, i, 'a');
         Regs r;
         r.ds = testing::kScratchSegment;
         return f.call(0x3D00, r);
       },
       kErrPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DosFixture f;
    f.answerCriticalErrors({});
    const Regs r = c.call(f);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, c.error);
    // These failures are reported by carry and ax alone; the INT 24h handler must not be called
    // for any of them.
    EXPECT_TRUE(f.criticalCalls.empty());
    // Function 59h gives the last error again, so it has to be asked in the same session, right
    // after the failing call.
    EXPECT_EQ(f.call(0x5900).ax, c.error) << "extended error";
  }
  EXPECT_EQ(readHostFile(dir.file("exists")), "x");
}

TEST(DosFiles, TheHandleTableHoldsAHandfulOfFiles) {
  ScratchDir dir;
  DosFixture f;
  for (int i = 0; i < kFileHandles; ++i) {
    const Regs r = f.onName(0x3C00, dir.file("f" + std::to_string(i)));
    ASSERT_FALSE(r.carry);
    // Handles are given out in sequence from the first file handle. When all slots are taken, the
    // next create fails with its own error code.
    EXPECT_EQ(r.ax, kFirstFileHandle + i);
  }
  const Regs full = f.onName(0x3C00, dir.file("one-too-many"));
  EXPECT_TRUE(full.carry);
  EXPECT_EQ(full.ax, kErrTooManyOpenFiles);
  f.close(kFirstFileHandle + 3);
  // f0 is still open under its first handle, so this is a second handle to the same file, and it
  // gets the number just freed.
  EXPECT_EQ(f.onName(0x3D00, dir.file("f0")).ax, kFirstFileHandle + 3) << "a freed slot is reused";
}

TEST(DosFiles, RenameReplacesTheTargetAndDeleteRemoves) {
  ScratchDir dir;
  writeHostFile(dir.file("new.tmp"), "new");
  writeHostFile(dir.file("prog.txt"), "old");
  DosFixture f;
  f.putString(testing::kNameOffset, dir.file("new.tmp"));
  f.putString(testing::kSecondNameOffset, dir.file("prog.txt"));
  Regs r;
  // Rename takes two names: the old one at DS:DX and the new one at ES:DI. Both strings are in the
  // scratch segment, so the two segment registers are the same.
  r.ds = r.es = testing::kScratchSegment;
  r.dx = testing::kNameOffset;
  r.di = testing::kSecondNameOffset;
  EXPECT_FALSE(f.call(0x5600, r).carry);
  EXPECT_EQ(readHostFile(dir.file("prog.txt")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.tmp")));
  EXPECT_TRUE(f.call(0x5600, r).carry) << "the source is gone";
  EXPECT_FALSE(f.onName(0x4100, dir.file("prog.txt")).carry);
  EXPECT_FALSE(std::filesystem::exists(dir.file("prog.txt")));
}

TEST(DosFiles, AFullDiskIsAShortWriteNotAnError) {
  DosFixture f;
  f.answerCriticalErrors({});
  // On Linux every write to /dev/full fails for lack of space, which gives a full disk without
  // filling one.
  const Regs open = f.onName(0x3D02, "/dev/full");
  ASSERT_FALSE(open.carry);
  const Regs w = f.write(open.ax, "12.50\r\n");
  EXPECT_FALSE(w.carry);
  // Seven bytes were asked for and none written, yet carry is clear. A program notices a full disk
  // only by comparing the count with what it asked for.
  EXPECT_EQ(w.ax, 0);
  EXPECT_TRUE(f.criticalCalls.empty());
}

// The seam fails one write; the kind of failure decides what DOS makes of it.
TEST(DosFiles, AFailedWriteIsReportedAsDosReportsItsCause) {
  struct Case {
    const char* id;
    int error;
    uint8_t answer;
    bool critical;
    bool carry;
    // The number of bytes written when carry is clear, otherwise the error code.
    uint16_t ax;
    const char* content;
  };
  // Only a retry can save the write: the fault strikes once, so the second attempt stores all 5
  // bytes. Ignore, abort and fail all end in the same error here. A full disk raises no critical
  // error, so its answer is not used.
  const Case cases[] = {
      {"wf-1 disk error, retry", EIO, kRetry, true, false, 5, "abcde"},
      {"wf-2 disk error, ignore", EIO, kIgnore, true, true, kErrWriteFault, ""},
      {"wf-3 disk error, abort", EIO, kAbort, true, true, kErrWriteFault, ""},
      {"wf-4 disk error, fail", EIO, kFail, true, true, kErrWriteFault, ""},
      {"wf-5 write protected, fail", EROFS, kFail, true, true, kErrWriteProtect, ""},
      {"wf-6 write protected, retry", EROFS, kRetry, true, false, 5, "abcde"},
      {"wf-7 disk full", ENOSPC, kFail, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ScratchDir dir;
    DosFixture f;
    const uint16_t h = createOrDie(f, dir.file("t"));
    f.answerCriticalErrors({c.answer});
    // The first number says which write is to fail, counted from 1, and the second is the host's
    // error for it.
    f.dos.writeFault = {1, c.error};
    const Regs w = f.write(h, "abcde");
    EXPECT_EQ(w.carry, c.carry);
    EXPECT_EQ(w.ax, c.ax);
    EXPECT_EQ(f.criticalCalls.size(), c.critical ? 1u : 0u);
    f.close(h);
    EXPECT_EQ(readHostFile(dir.file("t")), c.content);
    // Both DOS flags have to be back at zero after every kind of answer, or a program that looks
    // at them would take DOS to be busy still.
    EXPECT_EQ(f.inDos(), 0);
    EXPECT_EQ(f.critErr(), 0);
  }
}

TEST(DosFiles, CriticalErrorRegistersDescribeADiskWriteOnTheFilesDrive) {
  ScratchDir dir;
  DosFixture f;
  Regs b;
  b.setDl(1);
  f.call(0x0E00, b);  // drive B: current
  EXPECT_EQ(f.call(0x1900).al(), 1);
  const uint16_t h = createOrDie(f, dir.file("t"));
  // An empty register set has DL 0, which selects drive A:. The file was created while B: was
  // current, so the error must name B:, not the drive current at the time of the write.
  f.call(0x0E00, Regs{});  // A: current; the file stays on B:
  f.answerCriticalErrors({kFail});
  f.dos.writeFault = {2, EIO};
  EXPECT_FALSE(f.write(h, "first").carry) << "the fault waits for the second write";
  f.write(h, "second");
  ASSERT_EQ(f.criticalCalls.size(), 1u);
  const auto& call = f.criticalCalls[0];
  EXPECT_EQ(call.al, 1) << "drive B";
  EXPECT_EQ(call.ah & 0x80, 0) << "a disk";
  EXPECT_EQ(call.ah & 0x01, 1) << "a write";
  // The mask covers three bits that tell the handler which answers it may give: 0x08 for fail,
  // 0x10 for retry and 0x20 for ignore.
  EXPECT_EQ(call.ah & 0x38, 0x38) << "fail, retry and ignore allowed";
  EXPECT_EQ(call.di & 0xFF, kCritWriteFault);
  EXPECT_EQ(call.bp, kDosSegment);
  // BP:SI points to the device header, whose attribute word is at offset 4. Its top bit is clear
  // for a disk and set for a character device such as the printer.
  EXPECT_EQ(f.m.read16(call.bp, static_cast<uint16_t>(call.si + 4)) & 0x8000, 0);
  EXPECT_EQ(call.critErrByte, 1);
  EXPECT_EQ(call.inDosByte, 0) << "DOS is left while the handler runs";
}

// Permission bits deny only an unprivileged user, so these run in a child process that is one.
struct DenialCase {
  const char* id;
  const char* setup;  // "ro-dir" (a directory without write permission) or "ro-file"
  uint16_t ax;        // function on the name: create, open for writing or reading, delete
  bool critical;      // write protection is raised through INT 24h
  bool carry;
};

// Runs in the child process, where a failed gtest check would not reach the parent. It therefore
// collects what went wrong in why and returns true only if nothing did.
bool runDenial(const DenialCase& c, const ScratchDir& dir, std::string& why) {
  const std::string roDir = dir.file("ro");
  std::filesystem::create_directory(roDir);
  // The file has to be written before the permissions are taken away and the user is changed;
  // afterwards this process could no longer create it.
  writeHostFile(roDir + "/TAVP.TAP", "kept");
  ::chmod((roDir + "/TAVP.TAP").c_str(), 0444);
  ::chmod(roDir.c_str(), 0555);
  // Root is not held back by permission bits, so running as root without this step would deny
  // nothing.
  if (!testing::becomeUnprivileged()) {
    why = "cannot become an unprivileged user";
    return false;
  }
  DosFixture f;
  f.answerCriticalErrors({kFail});
  // The directory cases use a name that does not exist yet, since creating needs write permission
  // on the directory. The file cases use the existing file, whose own bits decide how it may be
  // opened.
  const std::string name =
      std::string(c.setup) == "ro-dir" ? roDir + "/NEW.TAP" : roDir + "/TAVP.TAP";
  const Regs r = f.onName(c.ax, c.ax == 0x4100 ? roDir + "/TAVP.TAP" : name);
  const bool critical = !f.criticalCalls.empty();
  if (critical != c.critical) why += "critical error raised: " + std::to_string(critical) + "; ";
  if (critical && (f.criticalCalls[0].di & 0xFF) != kCritWriteProtect) why += "not write-protect; ";
  if (r.carry != c.carry) why += "carry: " + std::to_string(r.carry) + "; ";
  // The handler is told write protected, but after its answer of fail the program itself gets
  // access denied.
  if (c.carry && r.ax != kErrAccessDenied) why += "error " + std::to_string(r.ax) + "; ";
  if (readHostFile(roDir + "/TAVP.TAP") != "kept") why += "file changed; ";
  return why.empty();
}

TEST(DosFilesDeathTest, DeniedWritesAreWriteProtectionAndReadsStayAllowed) {
  const DenialCase cases[] = {
      {"deny-1 create in read-only dir", "ro-dir", 0x3C00, true, true},
      {"deny-2 open read-only file for read/write", "ro-file", 0x3D02, true, true},
      {"deny-3 open read-only file for writing", "ro-file", 0x3D01, true, true},
      {"deny-4 delete in read-only dir", "ro-file", 0x4100, true, true},
      {"deny-5 open read-only file for reading", "ro-file", 0x3D00, false, false},
  };
  for (const DenialCase& c : cases) {
    SCOPED_TRACE(c.id);
    const ScratchDir dir;  // made and removed here: the child ends without removing anything
    // Giving up privileges cannot be undone, so each case gets a process of its own. The verdict
    // comes back as the exit code and the reasons through stderr, flushed by hand because _Exit
    // does not flush streams.
    EXPECT_EXIT(
        {
          std::string why;
          const bool ok = runDenial(c, dir, why);
          std::fprintf(stderr, "%s\n", why.c_str());
          std::fflush(stderr);
          std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(DosPrinter, PrintsAppendToTheConfiguredFile) {
  ScratchDir dir;
  const std::string printer = dir.file("lpt");
  writeHostFile(printer, "before\n");
  // Each text is printed in a session of its own, byte by byte through function 05h. Every session
  // has to add to the end of the file and keep what was there, including the "before" line.
  for (const char* text : {"AB", "C"}) {
    DosConfig config;
    config.printerPath = printer;
    DosFixture f(config);
    for (const char* p = text; *p; ++p) {
      Regs r;
      r.setDl(static_cast<uint8_t>(*p));
      EXPECT_FALSE(f.call(0x0500, r).carry);
    }
  }
  DosConfig config;
  config.printerPath = printer;
  DosFixture f(config);
  // Handle 4 is the printer, open from the start without an open call. Its bytes go to the same
  // file, and they must be there while the session is still running.
  f.write(4, "\xFA\r\n");
  EXPECT_EQ(readHostFile(printer), "before\nABC\xFA\r\n");
}

TEST(DosPrinter, FailuresAreCriticalErrorsOfThePrinterDevice) {
  struct Case {
    const char* id;
    std::optional<std::string> path;
    uint8_t code;
  };
  // A full printer is a critical error, out of paper, unlike a full disk, which only shortens the
  // count. A path that cannot be used counts the same as no printer at all: not ready.
  const Case cases[] = {
      {"prn-1 no printer", std::nullopt, kCritNotReady},
      {"prn-2 printer full", "/dev/full", kCritOutOfPaper},
      {"prn-3 printer path unusable", "/nonexistent-dir-tavro/lpt", kCritNotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DosConfig config;
    config.printerPath = c.path;
    DosFixture f(config);
    f.answerCriticalErrors({kFail});
    Regs r;
    r.setDl('A');
    EXPECT_TRUE(f.call(0x0500, r).carry);
    ASSERT_EQ(f.criticalCalls.size(), 1u);
    const auto& call = f.criticalCalls[0];
    EXPECT_EQ(call.ah & 0x80, 0x80) << "not a disk";
    EXPECT_EQ(call.di & 0xFF, c.code);
    EXPECT_EQ(f.m.read16(call.bp, static_cast<uint16_t>(call.si + 4)) & 0x8000, 0x8000)
        << "BP:SI is a character device's header";
  }
}

TEST(DosPrinter, RetryPrintsOnceThePrinterIsBack) {
  ScratchDir dir;
  DosFixture f;
  f.answerCriticalErrors({kRetry, kRetry});
  int asked = 0;
  f.onCriticalError = [&] {
    // The path is set while the call is still waiting for the second answer, so the configuration
    // must be looked up again on each attempt. The third attempt then succeeds and prints a single
    // Z.
    if (++asked == 2) f.dos.config.printerPath = dir.file("lpt");
  };
  Regs r;
  r.setDl('Z');
  EXPECT_FALSE(f.call(0x0500, r).carry);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(readHostFile(dir.file("lpt")), "Z");
}

Regs printByte(DosFixture& f, char ch) {
  Regs r;
  r.setDl(static_cast<uint8_t>(ch));
  return f.call(0x0500, r);
}

// A FIFO as the printer: nobody reading is offline at once; a reader that stops reading is
// offline once no byte went out for the timeout (measured on the injected clock, each look
// at it a second later); a reader that went away is offline, and no SIGPIPE ends the program.
TEST(DosPrinter, AFifoPrinterThatDoesNotReadIsOfflineWithoutWaitingForIt) {
  ScratchDir dir;
  const std::string fifo = dir.file("lpt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DosConfig config;
  config.printerPath = fifo;
  // Time moves only when the code looks at the clock, one second a look, so the timeout passes
  // without real waiting. The clock's variables are declared before the fixture because the
  // callback refers to them for as long as the fixture lives.
  auto now = std::chrono::steady_clock::time_point{};
  int looks = 0;
  config.monotonic = [&] {
    ++looks;
    return now += std::chrono::seconds(1);
  };
  DosFixture f(config);
  f.answerCriticalErrors({kFail});
  EXPECT_TRUE(printByte(f, 'A').carry) << "no reader";
  ASSERT_EQ(f.criticalCalls.size(), 1u);
  EXPECT_EQ(f.criticalCalls[0].di & 0xFF, kCritNotReady);

  // Without O_NONBLOCK this open would wait for a writer and hang the test. It also lets the
  // reading loop below stop at an empty pipe instead of waiting for more.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The kernel may round the size up, so the value it returns, not the 4096 asked for, is the
  // number of bytes that fill the pipe.
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  f.criticalCalls.clear();
  f.answerCriticalErrors({kRetry, kFail});
  int drained = 0;
  f.onCriticalError = [&] {
    // The error in hand is already on the list when this runs, so a size of 1 means the first one.
    // Only then is the pipe emptied, which lets the retry go through.
    if (f.criticalCalls.size() != 1) return;
    char sink[8192];
    for (ssize_t n; (n = ::read(reader, sink, sizeof sink)) > 0;) drained += static_cast<int>(n);
  };
  for (int i = 0; i < capacity; ++i) ASSERT_FALSE(printByte(f, 'x').carry) << i;
  // Filling the pipe may have used the clock as well; from here only the looks made for the
  // blocked byte are counted.
  looks = 0;
  EXPECT_FALSE(printByte(f, 'y').carry) << "the pipe was full: offline, then retried";
  EXPECT_EQ(f.criticalCalls.size(), 1u);
  EXPECT_EQ(f.criticalCalls[0].di & 0xFF, kCritNotReady);
  EXPECT_GE(looks, 3) << "the timeout was measured on the injected clock";
  // Exactly the x bytes were drained, so the y was not in the pipe before the retry. The read that
  // follows finds it.
  EXPECT_EQ(drained, capacity);
  char last = 0;
  EXPECT_EQ(::read(reader, &last, 1), 1);
  EXPECT_EQ(last, 'y');

  ::close(reader);
  f.criticalCalls.clear();
  f.answerCriticalErrors({kFail});
  EXPECT_TRUE(printByte(f, 'z').carry) << "the reader went away";
  ASSERT_EQ(f.criticalCalls.size(), 1u);
  EXPECT_EQ(f.criticalCalls[0].di & 0xFF, kCritNotReady);
}

TEST(DosPrinter, ThePrinterComesFromTheEnvironment) {
  ::setenv("TAV_PRINTER", "/dev/null", 1);
  // The variable is read when the function is called, so the value set just before counts.
  EXPECT_EQ(dosConfigFromEnvironment(3, 30).printerPath, "/dev/null");
  ::unsetenv("TAV_PRINTER");
  const DosConfig offline = dosConfigFromEnvironment(2, 11);
  // With the variable unset there is no path at all, which the printer reports as not ready.
  EXPECT_FALSE(offline.printerPath.has_value());
  EXPECT_EQ(offline.major, 2);
}

}  // namespace
}  // namespace platform
