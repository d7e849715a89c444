// Program files on a real file system: what a save may replace and how it replaces it, a
// planted link that must not redirect it, loads of FIFOs and devices that answer at once,
// and the name box: typed characters in UTF-8, relative names, the name kept after
// "File not Found".
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/dos_io.h"
#include "shell/tape_fixture.h"

namespace shell {
namespace {

using testing::ShellBench;
using testing::TempDir;

const std::string kSaved = [] {
  std::string file = "|\r\n|\r\n|\r\n";
  for (int i = 0; i < 202; ++i) file += "Rtn \r\n";
  return file + "\x1A";
}();

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode;
}

// The text of the last message box, without the blanks around it.
std::string messageShown(ShellBench& bench) {
  std::string row(reinterpret_cast<const char*>(bench.shell.programFile.messageBox) + 29 + 1, 27);
  row.erase(0, row.find_first_not_of(' '));
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// What a save under a name is expected to ask for after the name.
enum class Expect { comments, message };

// Saves the cleared program under name, answering the box expected with Esc. The comments
// box's image keeps what the screen showed while it was up; it is never drawn when the save
// ends before its temporary file.
void save(ShellBench& bench, const std::string& name, Expect box) {
  bench.calc.clear();
  bench.keys.typeText(name);
  bench.keys.enter();
  bench.keys.esc();
  saveProgram(bench.shell);
  EXPECT_TRUE(bench.keys.used()) << name;
  const uint8_t* image = bench.shell.programFile.commentsBox;
  const std::string top(reinterpret_cast<const char*>(image), 40);
  const bool drawn = top.find("Enter Program Comments") != std::string::npos;
  EXPECT_EQ(drawn, box == Expect::comments) << name;
  if (box == Expect::message) {
    EXPECT_EQ(messageShown(bench), "Cannot save file: Press Esc") << name;
  }
}

TEST(ProgramFileSafety, ASaveRefusesWhatItMustNotReplaceBeforeAskingForComments) {
  struct Case {
    const char* id;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
  };
  const Case cases[] = {
      {"refuse-1 read-only file",
       [](const std::string& p) {
         testing::writeFileBytes(p, "old");
         return ::chmod(p.c_str(), 0444) == 0;
       }},
      {"refuse-2 FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"refuse-3 device node",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"refuse-4 directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir("tavro-pf-refuse");
    const std::string target = dir.file("T.PRG");
    if (!c.make(target)) {
      std::printf("%s: cannot be made here, not tried\n", c.id);
      continue;
    }
    const mode_t before = modeOf(target);
    ShellBench bench;
    save(bench, target, Expect::message);
    EXPECT_EQ(modeOf(target), before);
    if (S_ISREG(before)) {
      EXPECT_EQ(testing::fileBytes(target), "old");
    }
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"T.PRG"}) << "no temporary left";
  }
}

TEST(ProgramFileSafety, ASaveKeepsTheBitsLinksAndPlaceOfTheFileItReplaces) {
  TempDir dir("tavro-pf-keep");
  std::filesystem::create_directory(dir.path / "real");
  const std::string privateFile = dir.file("PRIVATE.PRG");
  testing::writeFileBytes(privateFile, "old");
  ::chmod(privateFile.c_str(), 0600);
  const std::string linked = dir.file("LINKED.PRG");
  const std::string real = dir.file("real/REAL.PRG");
  testing::writeFileBytes(real, "old");
  ::chmod(real.c_str(), 0640);
  ASSERT_EQ(::symlink("real/REAL.PRG", linked.c_str()), 0);
  const std::string first = dir.file("FIRST.PRG");
  const std::string second = dir.file("SECOND.PRG");
  testing::writeFileBytes(first, "old");
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);

  for (const std::string& name : {privateFile, linked, first}) {
    ShellBench bench;
    save(bench, name, Expect::comments);
  }
  EXPECT_EQ(testing::fileBytes(privateFile), kSaved);
  EXPECT_EQ(modeOf(privateFile) & 07777, 0600u) << "the mode of a 0600 file is kept";
  EXPECT_TRUE(S_ISLNK(modeOf(linked))) << "the link stays";
  EXPECT_EQ(testing::fileBytes(real), kSaved) << "the file it names is replaced";
  EXPECT_EQ(modeOf(real) & 07777, 0640u);
  EXPECT_EQ(testing::fileBytes(second), kSaved) << "the hard links stay one file";
  struct stat a {
  }, b{};
  ::stat(first.c_str(), &a);
  ::stat(second.c_str(), &b);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"FIRST.PRG", "LINKED.PRG", "PRIVATE.PRG",
                                                         "SECOND.PRG", "real"}));
}

// The temporary file's names come from the stand-in's random numbers; with one number only
// there is one name the save could use, and a link planted there must not be followed.
TEST(ProgramFileSafety, ALinkPlantedAtTheTemporarysNameIsNotFollowed) {
  TempDir dir("tavro-pf-planted");
  TempDir probe("tavro-pf-probe");
  const std::string victim = dir.file("victim");
  testing::writeFileBytes(victim, "the user's own");
  ::chmod(victim.c_str(), 0600);
  ShellBench bench;
  bench.pc.dos.config.random = [] { return 12345u; };
  char taken[platform::kDosNameLength + 1];
  ASSERT_EQ(createUniqueFile(bench.shell, (probe.path.string() + "/").c_str(), taken), 0);
  closeFile(bench.shell);
  const std::string plantedName = std::filesystem::path(taken).filename().string();
  ASSERT_EQ(::symlink(victim.c_str(), dir.file(plantedName).c_str()), 0);

  save(bench, dir.file("PROG.PRG"), Expect::message);
  EXPECT_EQ(testing::fileBytes(victim), "the user's own");
  EXPECT_EQ(modeOf(victim) & 07777, 0600u);
  EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{plantedName, "victim"}));
}

TEST(ProgramFileSafety, LoadingAFifoOrADeviceSaysFileNotFoundAtOnce) {
  TempDir dir("tavro-pf-fifo");
  const std::string fifo = dir.file("FIFO.PRG");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    ShellBench bench;
    bench.calc.clear();
    bench.keys.typeText(name);
    bench.keys.enter();
    bench.keys.esc();  // File not Found
    bench.keys.esc();  // the name box again: cancelled
    loadProgram(bench.shell);
    EXPECT_TRUE(bench.keys.used()) << name;
    EXPECT_EQ(messageShown(bench), "File not Found: Press Esc") << name;
    EXPECT_EQ(bench.calc.word(1, 0), testing::kRtn) << name << ": nothing loaded";
    for (const platform::DosFile& file : bench.pc.dos.files) EXPECT_EQ(file.fd, -1) << name;
  }
}

TEST(ProgramFileSafety, AfterFileNotFoundTheNameBoxHoldsTheNameToCorrect) {
  TempDir dir("tavro-pf-correct");
  testing::writeFileBytes(dir.file("GOOD.PRG"), "|\r\n|\r\n|\r\nGsb 5 \r\n\x1A");
  ShellBench bench;
  bench.calc.clear();
  bench.pc.dos.config.currentDirectory = [&] { return dir.path.string(); };
  bench.keys.typeText("GOOD.PRX");
  bench.keys.enter();
  bench.keys.esc();  // File not Found
  bench.keys.backspace();
  bench.keys.typeText("G");
  bench.keys.enter();
  loadProgram(bench.shell);
  EXPECT_TRUE(bench.keys.used());
  EXPECT_STREQ(bench.shell.programFile.fileName, "GOOD.PRG");
  EXPECT_EQ(bench.calc.word(1, 0), testing::kGsb) << "the corrected name loaded";
  EXPECT_EQ(bench.calc.word(1, 1), 0x35);
}

TEST(ProgramFileSafety, TypedNamesAreTakenInTheApplicationsDirectoryAndInUtf8) {
  TempDir dir("tavro-pf-names");
  ShellBench bench;
  bench.pc.dos.config.currentDirectory = [&] { return dir.path.string(); };
  bench.calc.clear();
  bench.keys.typeText("caf");
  bench.keys.type(0x0082);  // é as the keyboard delivers it: CP437 82h
  bench.keys.typeText(".prg");
  bench.keys.enter();
  bench.keys.esc();
  saveProgram(bench.shell);
  EXPECT_TRUE(bench.keys.used());
  EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"caf\xC3\xA9.prg"});
  EXPECT_EQ(testing::fileBytes(dir.file("caf\xC3\xA9.prg")), kSaved);
}

}  // namespace
}  // namespace shell
