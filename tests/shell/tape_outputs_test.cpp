// The tape's printer and tape file when they fail: Abort in the printer's box switches
// printing off for the rest of the record, Retry prints the character, a tape file that does
// not take a write switches itself off; and the tape file's name as the command line gives it.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include "shell/dos_io_fixture.h"
#include "shell/tape_fixture.h"

namespace shell {
namespace {

using testing::BoxUser;
using testing::ShellBench;
using testing::TempDir;

const std::string kKeyLine = "42 " + std::string(19, ' ') + " +\r\n";  // as the printer gets it
const std::string kFileLines =
    "42 " + std::string(19, '\xFA') + " +\r\n" + std::string(12, ' ') + "42\r\n";

// The result line in the window: its "." (the end of 42) on column 16.
const std::string kResultRow = std::string(13, ' ') + "42" + std::string(9, ' ');

// The help window's on-cell attribute of an indicator row: 70h when the switch is on.
uint8_t onCell(Shell& shell, int row) {
  const ScreenImage image = helpImage(shell.windows);
  return image.data[image.rows * image.columns + row * image.columns + 18];
}

// One step taped: the typed 42, the key +, the result 42.
void tapeStep(ShellBench& bench) {
  bench.calc.entryText = "42";
  std::snprintf(bench.shell.display.displayText, sizeof bench.shell.display.displayText, "42");
  tapeLine(bench.shell, testing::kPlus, true, true);
}

TEST(TapeOutputs, AbortInThePrintersBoxSwitchesPrintingOffForTheRestOfTheRecord) {
  TempDir dir("tavro-tape-offline");
  const std::string fifo = dir.file("lpt-fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* id;
    std::optional<std::string> printer;
  };
  const Case cases[] = {
      {"off-1 no printer", std::nullopt},
      {"off-2 a missing path", dir.file("no/such/lpt")},
      {"off-3 a full printer", "/dev/full"},
      {"off-4 a FIFO nobody reads", fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string tape = dir.file("T.TAP");
    std::filesystem::remove(tape);
    ShellBench bench;
    BoxUser user;
    bench.pc.setEventSource(&user);
    bench.pc.dos.config.printerPath = c.printer;
    ASSERT_TRUE(setTapeFileName(bench.shell, tape.c_str()));
    toggleTapeFile(bench.shell);
    togglePrinter(bench.shell);
    user.type('a');
    tapeStep(bench);
    EXPECT_EQ(user.keysTyped(), 1) << "one box for the failure";
    EXPECT_FALSE(bench.shell.tape.printerOn);
    EXPECT_EQ(onCell(bench.shell, 7), 0x07) << "the printer indicator shows off";
    tapeStep(bench);
    EXPECT_EQ(user.keysTyped(), 1) << "no box for the next step";
    closeTapeFile(bench.shell);
    EXPECT_EQ(testing::fileBytes(tape), kFileLines + kFileLines) << "the tape file got it all";
    EXPECT_EQ(bench.tapeRow(21), kResultRow);
  }
}

TEST(TapeOutputs, RetryInThePrintersBoxPrintsTheCharacter) {
  TempDir dir("tavro-tape-retry");
  const std::string printer = dir.file("lpt");
  ShellBench bench;
  BoxUser user;
  bench.pc.setEventSource(&user);
  bench.pc.dos.config.printerPath.reset();
  togglePrinter(bench.shell);
  user.beforeNextKey([&] { bench.pc.dos.config.printerPath = printer; }).type('r');
  bench.calc.entryText = "42";
  tapeLine(bench.shell, testing::kPlus, true, false);
  EXPECT_EQ(user.keysTyped(), 1);
  EXPECT_TRUE(bench.shell.tape.printerOn);
  EXPECT_EQ(testing::fileBytes(printer), kKeyLine) << "not a character lost";
}

TEST(TapeOutputs, ATapeFileWriteThatFailsSwitchesTheTapeFileOff) {
  struct Case {
    const char* id;
    int error;
    const char* answer;  // for the disk's box
  };
  const Case cases[] = {
      {"fail-1 a full disk", ENOSPC, ""},
      {"fail-2 a failing disk, Abort", EIO, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir("tavro-tape-fails");
    const std::string tape = dir.file("T.TAP");
    ShellBench bench;
    BoxUser user;
    bench.pc.setEventSource(&user);
    for (const char* key = c.answer; *key != '\0'; ++key) user.type(*key);
    std::string console;
    bench.pc.dos.config.output = [&](std::string_view text) { console += text; };
    ASSERT_TRUE(setTapeFileName(bench.shell, tape.c_str()));
    toggleTapeFile(bench.shell);
    const int beeps = bench.beeps();
    bench.pc.dos.writeFault = {3, c.error};
    tapeStep(bench);
    EXPECT_TRUE(user.allTyped());
    EXPECT_FALSE(bench.shell.tape.tapeFileOn);
    EXPECT_FALSE(bench.shell.tape.tapeFileOpen);
    EXPECT_EQ(onCell(bench.shell, 8), 0x07) << "the tape-file indicator shows off";
    EXPECT_EQ(bench.beeps(), beeps + 1);
    EXPECT_EQ(testing::fileBytes(tape), "42") << "what was written before the failure";
    EXPECT_EQ(console, "") << "nothing taped elsewhere";
    for (const platform::DosFile& file : bench.pc.dos.files) EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(bench.tapeRow(21), kResultRow);
  }
}

// Fills the file system dir lies on (a small tmpfs mounted there in a mount namespace of its
// own); false when none can be had.
bool fullFileSystemAt(const std::string& dir) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (::mount("tavro-full", dir.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
  std::FILE* pad = std::fopen((dir + "/pad").c_str(), "wb");
  if (pad == nullptr) return false;
  while (std::fputc('x', pad) != EOF && std::fflush(pad) == 0) {
  }
  std::fclose(pad);
  return true;
}

// Tapes one step onto a real full medium in dir (made by the parent, which removes it): a
// full tmpfs where one can be mounted, else a file size limit (the host's answer to writing
// past it is the same: the write is not taken). What went wrong, or "".
std::string tapeOntoAFullMedium(const std::string& dir) {
  std::string why;
  const std::string tape = dir + "/T.TAP";
  if (!fullFileSystemAt(dir)) {
    std::signal(SIGXFSZ, SIG_IGN);
    testing::writeFileBytes(tape, "");
    const rlimit limit{0, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) why += "no file size limit; ";
  }
  ShellBench bench;
  if (!setTapeFileName(bench.shell, tape.c_str())) why += "name refused; ";
  toggleTapeFile(bench.shell);
  if (!bench.shell.tape.tapeFileOpen) why += "not opened; ";
  const int beeps = bench.beeps();
  tapeStep(bench);
  if (bench.shell.tape.tapeFileOn) why += "still on; ";
  if (bench.beeps() != beeps + 1) why += "no beep; ";
  if (!testing::fileBytes(tape).empty()) why += "bytes written; ";
  return why;
}

TEST(TapeOutputsDeathTest, ATapeFileOnAFullFileSystemSwitchesItselfOff) {
  TempDir dir("tavro-tape-full");
  const std::string medium = dir.file("medium");
  std::filesystem::create_directory(medium);
  EXPECT_EXIT(
      {
        const std::string why = tapeOntoAFullMedium(medium);
        std::fprintf(stderr, "%s\n", why.c_str());
        std::fflush(stderr);
        std::_Exit(why.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TapeOutputs, ATapeFileThatIsADeviceSwitchesItselfOffAtOnce) {
  ShellBench bench;
  ASSERT_TRUE(setTapeFileName(bench.shell, "/dev/full"));
  const int beeps = bench.beeps();
  toggleTapeFile(bench.shell);
  EXPECT_FALSE(bench.shell.tape.tapeFileOn);
  EXPECT_EQ(bench.beeps(), beeps + 1);
}

TEST(TapeOutputs, TheTapeFileNameIsTakenFromUtf8UpToTheDosLimit) {
  TempDir dir("tavro-tape-name");
  ShellBench bench;
  const std::string prefix = dir.file("");
  const std::string longest = prefix + std::string(kTapeFileNameLength - prefix.size(), 'x');
  EXPECT_TRUE(setTapeFileName(bench.shell, longest.c_str()));
  EXPECT_EQ(std::string(tapeFileName(bench.shell)), longest);
  EXPECT_FALSE(setTapeFileName(bench.shell, (longest + "x").c_str())) << "one over the limit";
  EXPECT_FALSE(setTapeFileName(bench.shell, "\xE2\x82\xAC.TAP")) << "no CP437 euro sign";

  ASSERT_TRUE(setTapeFileName(bench.shell, dir.file("caf\xC3\xA9.tap").c_str()));
  EXPECT_EQ(std::string(tapeFileName(bench.shell)), dir.file("caf\x82.tap")) << "a DOS name";
  toggleTapeFile(bench.shell);
  tapeStep(bench);
  closeTapeFile(bench.shell);
  EXPECT_EQ(testing::fileBytes(dir.file("caf\xC3\xA9.tap")), kFileLines);
}

}  // namespace
}  // namespace shell
