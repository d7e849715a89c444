/*
 * Checks the path from locale settings to terminal bytes: the locale decides whether UTF-8 is
 * used, consoleBytes converts CP437 text accordingly, and consoleOutput writes the result to a
 * file descriptor. The last test sends a real banner through a pipe and compares it with what
 * consoleBytes gives for the same text.
 */
#include "host/console_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "resident/banner.h"
#include "support/test_program.h"

namespace host {
namespace {

// A null pointer stands for a variable that is not set.
struct LocaleCase {
  const char* id;
  const char* lcAll;
  const char* lcCtype;
  const char* lang;
  bool utf8;
};

TEST(ConsoleOutput, TheLocaleDecidesWhetherTheTerminalTakesUtf8) {
  const LocaleCase cases[] = {
      {"locale-1", nullptr, nullptr, "en_US.UTF-8", true},
      {"locale-2", nullptr, nullptr, "de_DE.utf8", true},
      {"locale-3", nullptr, "C.UTF-8", "C", true},
      {"locale-4", "C", "C.UTF-8", "en_US.UTF-8", false},  // LC_ALL overrides the others
      {"locale-5", "", "", "en_US.UTF-8", true},           // empty values do not count
      {"locale-6", nullptr, nullptr, nullptr, false},
      {"locale-7", nullptr, nullptr, "POSIX", false},
      {"locale-8", nullptr, "en_US.ISO-8859-1", "en_US.UTF-8", false},
  };
  for (const LocaleCase& c : cases)
    EXPECT_EQ(localeIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8) << c.id;
}

struct BytesCase {
  const char* id;
  std::string cp437;
  bool utf8;
  std::string shown;
};

TEST(ConsoleOutput, GlyphsBecomeUtf8AndControlCharactersStay) {
  const BytesCase cases[] = {
      {"bytes-1", "\xB0\xC9\xCD\xBB", true, "\xE2\x96\x91\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"bytes-2", "A\r\n\a\b\t", true, "A\r\n\a\b\t"},
      {"bytes-3", "\x01\x7F", true, "\xE2\x98\xBA\xCE\x94"},  // a smiley, the increment sign
      {"bytes-4", "\xB0\xC9\r\n", false, "\xB0\xC9\r\n"},
  };
  for (const BytesCase& c : cases) EXPECT_EQ(consoleBytes(c.cp437, c.utf8), c.shown) << c.id;
}

TEST(ConsoleOutput, TheBannerReachesTheFileDescriptorWhole) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = resident::banner(rig::kTestProfile, 10);
  // Nothing reads the pipe until this call returns, so the converted banner has to fit in the
  // pipe's buffer or the write would block.
  consoleOutput(fds[1], true)(text);
  ::close(fds[1]);
  std::string received;
  char buffer[1024];
  // The write end is closed by now, so read returns 0 once the pipe is empty and the loop ends.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  EXPECT_EQ(received, consoleBytes(text, true));
  // Comparing with consoleBytes alone would also pass for an empty banner, so the title and a
  // shade glyph are looked for as well.
  EXPECT_NE(received.find(rig::kTestProfile.bannerTitle), std::string::npos);
  EXPECT_NE(received.find("\xE2\x96\x91"), std::string::npos) << "the shade at the inner lines";
}

}  // namespace
}  // namespace host
