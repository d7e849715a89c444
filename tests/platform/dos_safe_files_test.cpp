// How the stand-in DOS keeps the user's files safe: unique files that no planted link can
// redirect, a rename that keeps the place and permission bits of the file it replaces and
// refuses what it must not replace, and opens that never wait on a FIFO or a device.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <string>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;
using testing::readHostFile;
using testing::ScratchDir;
using testing::writeHostFile;

// lstat does not follow a link, so a symbolic link is reported as a link and not as what it names.
// The result holds the file type as well as the permission bits; callers mask with 07777 for the
// bits alone.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// stat follows links, so this is the inode of the file finally reached. When there is no such file
// the zeroed struct gives 0, as for ren-5 and ren-6 before the rename.
ino_t inodeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Random numbers from a list, the last one repeated for ever.
std::function<uint32_t()> randomFrom(std::deque<uint32_t> numbers) {
  // The list is captured by value and the lambda is mutable, so each source consumes its own copy.
  // It must hold at least one number, since front is read before the size is looked at: {7, 7, 99}
  // gives 7, 7, 99, 99 and so on.
  return [numbers]() mutable {
    const uint32_t n = numbers.front();
    if (numbers.size() > 1) numbers.pop_front();
    return n;
  };
}

// 5Ah in directory: the registers, and the name DOS wrote back.
Regs createUnique(DosFixture& f, const std::string& directory, std::string& name) {
  f.putString(testing::kNameOffset, directory);
  Regs r;
  r.ds = testing::kScratchSegment;
  r.dx = testing::kNameOffset;
  r = f.call(0x5A00, r);
  // c_str cuts the 200 bytes at the first zero, so only the name remains; a path of more than 200
  // bytes would come back cut short.
  name = f.getBytes(testing::kNameOffset, 200).c_str();
  return r;
}

// The name 5Ah makes from a random source that always gives n (learnt in a directory of
// its own).
std::string nameFor(uint32_t n) {
  ScratchDir dir;
  DosFixture f;
  f.dos.config.random = [n] { return n; };
  std::string name;
  const Regs r = createUnique(f, dir.path().string() + "/", name);
  EXPECT_FALSE(r.carry);
  f.close(r.ax);
  return name.substr(dir.path().string().size() + 1);
}

TEST(DosUniqueFile, IsNewPrivateAndInTheDirectoryGiven) {
  ScratchDir dir;
  DosFixture f;
  std::string first, second;
  const Regs a = createUnique(f, dir.path(), first);  // no trailing "/": DOS adds it
  const Regs b = createUnique(f, dir.path().string() + "/", second);
  ASSERT_FALSE(a.carry);
  ASSERT_FALSE(b.carry);
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(name.rfind(dir.path().string() + "/", 0), 0u) << name;
    EXPECT_TRUE(S_ISREG(modeOf(name)));
    EXPECT_EQ(modeOf(name) & 07777, 0600u) << "private until it is complete";
  }
  EXPECT_EQ(f.write(a.ax, "abc").ax, 3);
  f.close(a.ax);
  EXPECT_EQ(readHostFile(first), "abc");
}

TEST(DosUniqueFile, ALinkPlantedAtItsNameIsNeverFollowed) {
  const std::string taken = nameFor(7);
  const std::string free = nameFor(99);
  ASSERT_NE(taken, free);
  struct Case {
    const char* id;
    std::deque<uint32_t> random;
    bool created;
  };
  const Case cases[] = {
      {"uniq-1 every name it could use is planted", {7}, false},
      {"uniq-2 the first planted, the next free", {7, 7, 99}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ScratchDir dir;
    const std::string victim = dir.file("victim");
    writeHostFile(victim, "the user's own");
    ::chmod(victim.c_str(), 0600);
    ASSERT_EQ(::symlink(victim.c_str(), dir.file(taken).c_str()), 0);
    DosFixture f;
    // An empty list makes the handler answer 3, fail, to each critical error, so a call that
    // raises one returns to the test instead of retrying.
    f.answerCriticalErrors({});
    // A source of 7s alone keeps leading to the planted name, so the search must give up with an
    // error; with 99 at the end it reaches the free one.
    f.dos.config.random = randomFrom(c.random);
    std::string name;
    const Regs r = createUnique(f, dir.path().string() + "/", name);
    EXPECT_EQ(r.carry, !c.created);
    if (c.created) {
      EXPECT_EQ(name, dir.file(free));
      f.write(r.ax, "new");
      f.close(r.ax);
    } else {
      EXPECT_EQ(r.ax, kErrAccessDenied);
    }
    // Checked in both cases: neither the contents nor the bits of the link's target may change,
    // and the link itself must remain a link.
    EXPECT_EQ(readHostFile(victim), "the user's own");
    EXPECT_EQ(modeOf(victim) & 07777, 0600u);
    EXPECT_TRUE(S_ISLNK(modeOf(dir.file(taken))));
  }
}

// Function 56h takes the old name at DS:DX and the new one at ES:DI. Both lie in the scratch
// segment 200h bytes apart, so the first, with its closing zero, must fit in 512 bytes or the
// second overwrites its end.
Regs rename(DosFixture& f, const std::string& from, const std::string& to) {
  f.putString(testing::kNameOffset, from);
  f.putString(testing::kSecondNameOffset, to);
  Regs r;
  r.ds = r.es = testing::kScratchSegment;
  r.dx = testing::kNameOffset;
  r.di = testing::kSecondNameOffset;
  return f.call(0x5600, r);
}

TEST(DosRename, AReplacedFileKeepsItsPlaceItsBitsAndItsLinks) {
  struct Case {
    const char* id;
    const char* kind;  // "file", "symlink", "hardlink", "none", "dangling"
    mode_t mode;
  };
  const Case cases[] = {
      {"ren-1 a 0600 file stays 0600", "file", 0600},
      {"ren-2 a 0640 file stays 0640", "file", 0640},
      {"ren-3 a link is saved through", "symlink", 0604},
      {"ren-4 hard links stay one file", "hardlink", 0660},
      {"ren-5 a new file gets the bits of a created one", "none", 0},
      {"ren-6 a dangling link creates the file it names", "dangling", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("elsewhere"));
    const std::string target = dir.file("PROG.TXT");
    const std::string real = dir.file("elsewhere/REAL.TXT");
    const std::string other = dir.file("OTHER.TXT");
    const std::string kind = c.kind;
    if (kind == "file" || kind == "hardlink") writeHostFile(target, "old");
    if (kind == "symlink" || kind == "dangling") {
      if (kind == "symlink") writeHostFile(real, "old");
      // The link's text is relative, so it is resolved from the directory that holds the link and
      // not from the process's current directory.
      ASSERT_EQ(::symlink("elsewhere/REAL.TXT", target.c_str()), 0);
    }
    if (kind == "hardlink") {
      ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    }
    // The file that must end up with the new contents: for symbolic links the one they name, which
    // in the dangling case does not exist yet.
    const std::string file = kind == "symlink" || kind == "dangling" ? real : target;
    if (c.mode != 0) ::chmod(file.c_str(), c.mode);
    const ino_t inodeBefore = inodeOf(file);
    const std::string temporary = dir.file("NEW.$$$");
    // The temporary file is made 0600, so the 0640, 0604 and 0660 expected below cannot have come
    // from it.
    writeHostFile(temporary, "new");
    ::chmod(temporary.c_str(), 0600);

    DosFixture f;
    const Regs r = rename(f, temporary, target);
    ASSERT_FALSE(r.carry) << r.ax;
    EXPECT_EQ(readHostFile(file), "new");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
    // makes the expected mode of a new file 0666 & ~022, which is 0644.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    const mode_t expected = c.mode != 0 ? c.mode : (0666 & ~umaskNow);
    EXPECT_EQ(modeOf(file) & 07777, expected);
    if (kind == "symlink" || kind == "dangling") {
      EXPECT_TRUE(S_ISLNK(modeOf(target)));
    }
    if (kind == "hardlink") {
      EXPECT_EQ(readHostFile(other), "new");
      EXPECT_EQ(inodeOf(other), inodeOf(target));
      // An unchanged inode shows the old file was rewritten in place; putting the temporary file
      // at this name would have parted it from OTHER.TXT.
      EXPECT_EQ(inodeOf(target), inodeBefore);
    }
  }
}

// A file with several links is written in place; with no room on the disk for its new
// contents, the save fails and the file keeps its old ones (the disk is made full by a file
// size limit, which refuses growth as a full disk does).
TEST(DosRename, AHardLinkedFileWithNoRoomForItsNewContentsIsKeptWhole) {
  ScratchDir dir;
  const std::string target = dir.file("PROG.TXT");
  const std::string other = dir.file("OTHER.TXT");
  const std::string old = "old contents\n";
  writeHostFile(target, old);
  ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
  const std::string temporary = dir.file("NEW.$$$");
  // 64 KiB is sixteen times the 4096-byte limit set below, while the 13 bytes of old contents fit
  // well within it. It is written before the limit applies.
  writeHostFile(temporary, std::string(64 * 1024, 'n'));

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit is lowered; with the hard limit untouched the process may raise it again
  // without privileges.
  small.rlim_cur = 4096;
  // SIGXFSZ would end the process by default. Ignored, it leaves the write to fail with an error
  // that DOS can report.
  void (*const oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  DosFixture f;
  f.answerCriticalErrors({});
  const Regs r = rename(f, temporary, target);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(r.carry);
  EXPECT_EQ(readHostFile(target), old);
  EXPECT_EQ(readHostFile(other), old);
  EXPECT_EQ(inodeOf(other), inodeOf(target));
  EXPECT_EQ(readHostFile(temporary).size(), 64u * 1024) << "the new contents are not lost";
}

TEST(DosRename, WhatMustNotBeReplacedIsRefusedAndKept) {
  struct Case {
    const char* id;
    std::function<bool(const std::string&)> make;  // false: cannot be made here (skipped)
  };
  const Case cases[] = {
      {"keep-1 read-only file",
       [](const std::string& p) {
         writeHostFile(p, "old");
         return ::chmod(p.c_str(), 0444) == 0;
       }},
      {"keep-2 FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"keep-3 directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
      {"keep-4 device node",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"keep-5 socket",
       [](const std::string& p) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
         const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(s);
         return bound;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ScratchDir dir;
    const std::string target = dir.file("T");
    // Making a device node usually needs privileges, so a case that cannot be set up is passed
    // over and not counted as a failure.
    if (!c.make(target)) {
      std::printf("%s: cannot be made here, not tried\n", c.id);
      continue;
    }
    const mode_t before = modeOf(target);
    const std::string temporary = dir.file("NEW.$$$");
    writeHostFile(temporary, "new");
    DosFixture f;
    f.answerCriticalErrors({});
    const Regs r = rename(f, temporary, target);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, kErrAccessDenied);
    EXPECT_EQ(modeOf(target), before);
    // Only a regular file can be read back here: opening the FIFO would wait for a writer.
    if (S_ISREG(before)) {
      EXPECT_EQ(readHostFile(target), "old");
    }
    EXPECT_EQ(readHostFile(temporary), "new") << "the caller removes what it made";
    // The refusal is an ordinary error return; INT 24h must not be raised for it.
    EXPECT_TRUE(f.criticalCalls.empty());
  }
}

TEST(DosOpen, FifosAndDevicesAnswerAtOnceAndAreToldFromFiles) {
  ScratchDir dir;
  const std::string fifo = dir.file("fifo");
  // Nobody holds the other end of this FIFO, so an open that waited would hang the test rather
  // than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  writeHostFile(dir.file("file"), "x");
  writeHostFile(dir.file("ro"), "x");
  ::chmod(dir.file("ro").c_str(), 0444);
  struct Case {
    const char* id;
    std::string name;
    uint16_t open;        // the open function; it must not wait
    bool opens;           // else fails
    uint16_t attributes;  // 4300h
    bool device;          // 4400h on the handle
  };
  const Case cases[] = {
      {"dev-1 regular file", dir.file("file"), 0x3D02, true, kAttrArchive, false},
      {"dev-2 FIFO for reading, no writer", fifo, 0x3D00, true, kAttrDevice, true},
      {"dev-3 FIFO for read/write", fifo, 0x3D02, true, kAttrDevice, true},
      {"dev-4 FIFO for writing, no reader", fifo, 0x3D01, false, kAttrDevice, true},
      {"dev-5 /dev/zero", "/dev/zero", 0x3D00, true, kAttrDevice, true},
      {"dev-6 read-only file", dir.file("ro"), 0x3D00, true, kAttrArchive | kAttrReadOnly, false},
      {"dev-7 directory", dir.path(), 0x3D00, false, kAttrDirectory, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DosFixture f;
    f.answerCriticalErrors({});
    const Regs attributes = f.onName(0x4300, c.name);
    ASSERT_FALSE(attributes.carry);
    EXPECT_EQ(attributes.cx, c.attributes);
    const Regs open = f.onName(c.open, c.name);
    EXPECT_EQ(open.carry, !c.opens);
    // A failed open leaves no handle to ask about, so the device column is not used for dev-4 and
    // dev-7.
    if (!c.opens) continue;
    Regs info;
    info.bx = open.ax;
    info = f.call(0x4400, info);
    EXPECT_FALSE(info.carry);
    EXPECT_EQ((info.dx & kDeviceInfoIsDevice) != 0, c.device);
    f.close(open.ax);
  }
  DosFixture f;
  EXPECT_EQ(f.onName(0x4300, dir.file("missing")).ax, kErrFileNotFound);
  Regs console;
  console.bx = 1;
  EXPECT_NE(f.call(0x4400, console).dx & kDeviceInfoIsDevice, 0) << "the standard handles";
}

}  // namespace
}  // namespace platform
