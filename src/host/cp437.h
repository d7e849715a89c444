#pragma once
// The PC's character set (code page 437) and Unicode. Every one of the 256 codes has the glyph
// the PC shows for it, including 01h-1Fh (the smileys, card suits, arrows, ...) because the
// screen holds those as pictures, not as control codes. Two codes are drawn differently from
// the plain table: 00h as a blank (the PC shows nothing there) and 7Fh as Δ, the increment
// sign the calculators' labels mean by it.
//
// Invariants:
// - cp437ToUnicode is total; unicodeToCp437 inverts it for every code but 00h (a blank comes
//   back as 20h; U+0000 gives 00h), and also accepts a few look-alikes (⌂ for 7Fh, β for E1h).
// - Every glyph is one terminal cell wide and at most 3 bytes of UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

char32_t cp437ToUnicode(uint8_t code);
std::optional<uint8_t> unicodeToCp437(char32_t codePoint);

// The UTF-8 bytes of a code's glyph, from a table built once.
std::string_view cp437Utf8(uint8_t code);

// Whole texts: CP437 bytes to UTF-8, and back. utf8ToCp437 returns false (and leaves out the
// offending character) when the text is not valid UTF-8 or holds a character without a code.
std::string cp437ToUtf8(std::string_view cp437);
bool utf8ToCp437(std::string_view utf8, std::string& cp437);

}  // namespace host
