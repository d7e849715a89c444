/*
 * Checks the CP437 tables one code at a time, against fixed glyphs, the system's iconv and a round
 * trip through Unicode, and then the conversion of whole texts both ways. Texts going to CP437 may
 * hold characters without a code or malformed UTF-8; those are left out and reported through the
 * result.
 */
#include "host/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

#include "platform/utf8.h"

namespace host {
namespace {

struct GlyphCase {
  const char* id;
  uint8_t code;
  char32_t glyph;
};

TEST(Cp437, GlyphsAsThePcShowsThem) {
  const GlyphCase cases[] = {
      {"cp-1.1", 0x00, U' '},  {"cp-1.2", 0x01, U'☺'},  {"cp-1.3", 0x07, U'•'},
      {"cp-1.4", 0x0D, U'♪'},  {"cp-1.5", 0x1D, U'↔'},  {"cp-1.6", 0x1F, U'▼'},
      {"cp-1.7", 0x41, U'A'},  {"cp-1.8", 0x7E, U'~'},  {"cp-1.9", 0x7F, U'Δ'},
      {"cp-1.10", 0xB0, U'░'}, {"cp-1.11", 0xB1, U'▒'}, {"cp-1.12", 0xC9, U'╔'},
      {"cp-1.13", 0xE4, U'Σ'}, {"cp-1.14", 0xFB, U'√'}, {"cp-1.15", 0xFF, U'\u00A0'},
  };
  for (const GlyphCase& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << c.id;
}

// The C library's own CP437 converter is an independent reference for 20h-7Eh and 80h-FFh.
TEST(Cp437, AgreesWithTheSystemConverterOutsideTheControlCodes) {
  // iconv_open takes the target encoding first, then the source.
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int code = 0x20; code < 0x100; ++code) {
    if (code == 0x7F) continue;  // drawn as Δ on purpose
    char in[1] = {static_cast<char>(code)};
    char out[8] = {};
    // iconv moves these pointers and lowers the counts as it goes, so the bytes written are the
    // buffer's size less outLeft: three bytes leave 5 of 8.
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << code;
    EXPECT_EQ(cp437Utf8(static_cast<uint8_t>(code)), std::string_view(out, sizeof out - outLeft))
        << "code " << code;
  }
  iconv_close(cd);
}

TEST(Cp437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  // Code 00h is left out because it shows a blank just as 20h does, which would break both the
  // uniqueness and the way back.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " shares its glyph";
    EXPECT_EQ(unicodeToCp437(glyph), code);
    const std::string_view utf8 = cp437Utf8(static_cast<uint8_t>(code));
    ASSERT_LE(utf8.size(), 3u);
    const platform::Utf8Char back = platform::decodeUtf8(utf8);
    EXPECT_EQ(back.codePoint, glyph);
    EXPECT_EQ(back.length, static_cast<int>(utf8.size()));
  }
  EXPECT_EQ(unicodeToCp437(U' '), 0x20) << "a blank is 20h, not 00h";
}

// When ok is false, cp437 still holds what could be converted, so callers get the rest of the
// text.
struct TextCase {
  const char* id;
  const char* utf8;
  const char* cp437;
  bool ok;
};

TEST(Cp437, TextsToCp437) {
  const TextCase cases[] = {
      {"cpt-1", "x↔y", "x\x1Dy", true},
      {"cpt-2", "Σ+", "\xE4+", true},
      {"cpt-3", "√x", "\xFBx", true},
      {"cpt-4", "⌂", "\x7F", true},  // the PC's own glyph for 7Fh
      {"cpt-5", "Δ%", "\x7F%", true},
      {"cpt-6", "∑β", "\xE4\xE1", true},        // look-alikes
      {"cpt-7", "a€b", "ab", false},            // no code for the euro sign
      {"cpt-8", "a\xC3", "a", false},           // cut off
      {"cpt-9", "\xC0\xAFz", "z", false},       // overlong form of "/"
      {"cpt-10", "\xED\xA0\x80z", "z", false},  // a surrogate
      {"cpt-11", "", "", true},
  };
  for (const TextCase& c : cases) {
    std::string out;
    EXPECT_EQ(utf8ToCp437(c.utf8, out), c.ok) << c.id;
    EXPECT_EQ(out, c.cp437) << c.id;
  }
}

TEST(Cp437, TextsToUtf8) {
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB x\x1Dy \x7F"), "╔═╗ x↔y Δ");
  // The length is given explicitly because the zero byte would otherwise end the string after the
  // a; it comes out as a blank.
  EXPECT_EQ(cp437ToUtf8(std::string_view("a\0b", 3)), "a b");
}

}  // namespace
}  // namespace host
