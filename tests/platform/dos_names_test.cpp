// DOS names on the host: the code page of the name box, the home directory and the current
// directory of the application the calculator popped up over.
#include "platform/dos_names.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;
using testing::readHostFile;
using testing::ScratchDir;

// Each name goes both ways, so an entry that maps in only one direction fails on the return trip.
// The cases reach beyond ASCII: byte 82h becomes C3 A9 and back, byte C9h becomes E2 95 94.
TEST(DosNames, Cp437NamesReachTheHostInUtf8AndBack) {
  struct Case {
    const char* id;
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"cp-1 ASCII unchanged", "Prog-1.txt", "Prog-1.txt"},
      {"cp-2 e acute", "caf\x82.prg", "caf\xC3\xA9.prg"},
      {"cp-3 three-byte character", "\xE4x", "\xCE\xA3x"},  // Σ
      {"cp-4 box drawing and non-breaking space", "\xC9\xFF", "\xE2\x95\x94\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosNameToUtf8(c.cp437), c.utf8) << c.id;
    std::string back;
    EXPECT_TRUE(utf8ToDosName(c.utf8, back)) << c.id;
    EXPECT_EQ(back, c.cp437) << c.id;
  }
  std::string out;
  EXPECT_FALSE(utf8ToDosName("\xE2\x82\xAC", out)) << "the euro sign is not in CP437";
  EXPECT_FALSE(utf8ToDosName("\xC3", out)) << "cut off";
  EXPECT_FALSE(utf8ToDosName("\xE9t\xE9", out)) << "Latin-1, not UTF-8";
  // Decoded without a length check, E0 81 A9 would give 69h, a plain i; the shortest form of that
  // is one byte, so the longer one is refused.
  EXPECT_FALSE(utf8ToDosName("\xE0\x81\xA9", out)) << "overlong";
}

TEST(DosNames, RelativeNamesAreTakenInTheConfiguredDirectory) {
  ScratchDir dir;
  ScratchDir home;
  std::filesystem::create_directory(dir.file("sub"));
  const char* savedHome = std::getenv("HOME");
  // Copied at once because setenv may invalidate the pointer getenv returned; from here on
  // savedHome only tells an unset HOME from an empty one.
  const std::string previousHome = savedHome != nullptr ? savedHome : "";
  ::setenv("HOME", home.path().c_str(), 1);
  struct Case {
    const char* id;
    std::string name;  // as the program gives it
    std::string file;  // where it lands
  };
  const Case cases[] = {
      {"dir-1 relative", "T.TAP", dir.file("T.TAP")},
      {"dir-2 relative with a directory", "sub/T.TAP", dir.file("sub/T.TAP")},
      {"dir-3 home", "~/H.TAP", home.file("H.TAP")},
      {"dir-4 absolute", dir.file("sub/A.TAP"), dir.file("sub/A.TAP")},
      {"dir-5 code page", "\x82t\x82.tap", dir.file("\xC3\xA9t\xC3\xA9.tap")},
  };
  for (const Case& c : cases) {
    DosFixture f;
    f.dos.config.currentDirectory = [&] { return dir.path().string(); };
    const Regs r = f.onName(0x3C00, c.name);
    ASSERT_FALSE(r.carry) << c.id;
    // The case id is the file's content, so reading it back at the expected place proves that this
    // very case wrote there.
    f.write(r.ax, c.id);
    f.close(r.ax);
    EXPECT_EQ(readHostFile(c.file), c.id);
  }
  DosFixture unknown;  // the directory cannot be told: the process's own
  unknown.dos.config.currentDirectory = [] { return std::string(); };
  // An empty answer adds no prefix: the name stays relative, and the host resolves it against the
  // process's current directory.
  EXPECT_EQ(hostPath(unknown.dos, "T.TAP"), "T.TAP");
  ::setenv("HOME", "", 1);  // no $HOME: the password database's home, never "/"
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(hostPath(unknown.dos, "~/H.TAP"), std::string(user->pw_dir) + "/H.TAP");
  // HOME belongs to the whole process, so a variable that was unset is removed again rather than
  // left empty.
  if (savedHome != nullptr) {
    ::setenv("HOME", previousHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace platform
