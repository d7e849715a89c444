/*
 * Converts between the PC's character codes and Unicode or UTF-8. cp437ToUnicode is the source of
 * the mapping: the UTF-8 table and the sorted reverse table are both filled from it on first use,
 * the reverse one with aliases added, and stay unchanged afterwards. The text functions go through
 * these tables one character at a time.
 */
#include "host/cp437.h"

#include <algorithm>
#include <array>

#include "platform/cp437_high.h"
#include "platform/utf8.h"

namespace host {
namespace {

// 00h-1Fh as the PC draws them (00h: blank).
constexpr char16_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char16_t kDelta = 0x0394;  // 7Fh: the increment sign of the labels

// Other characters that mean a code: the PC's own glyph for 7Fh, and look-alikes that text
// written elsewhere tends to use.
struct Alias {
  char32_t codePoint;
  uint8_t code;
};
// These work only towards CP437: U+2302 gives 7Fh, yet 7Fh comes back as U+0394. A code point that
// cp437ToUnicode already yields must not be added, because the reverse lookup expects unique keys.
constexpr Alias kAliases[] = {
    {0x2302, 0x7F},  // ⌂ HOUSE
    {0x03B2, 0xE1},  // β
    {0x03BC, 0xE6},  // μ
    {0x2211, 0xE4},  // ∑ N-ARY SUMMATION
    {0x2126, 0xEA},  // Ω OHM SIGN
    {0x2205, 0xED},  // ∅
    {0x2208, 0xEE},  // ∈
};

struct Utf8Glyph {
  // The bytes carry no terminator, so length must travel with them.
  uint8_t length;
  char bytes[4];
};

const std::array<Utf8Glyph, 256>& utf8Table() {
  static const std::array<Utf8Glyph, 256> table = [] {
    std::array<Utf8Glyph, 256> t{};
    for (int code = 0; code < 256; ++code) {
      Utf8Glyph& g = t[static_cast<size_t>(code)];
      g.length = static_cast<uint8_t>(
          platform::encodeUtf8(cp437ToUnicode(static_cast<uint8_t>(code)), g.bytes));
    }
    return t;
  }();
  return table;
}

struct ReverseEntry {
  char32_t codePoint;
  uint8_t code;
};

const std::array<ReverseEntry, 256 + std::size(kAliases)>& reverseTable() {
  static const auto table = [] {
    std::array<ReverseEntry, 256 + std::size(kAliases)> t{};
    size_t n = 0;
    // Code 00h is left out because it maps to U+0020 just as 20h does, and the duplicate key could
    // turn a space into 00h. The 255 codes, the NUL entry and the aliases fill the array exactly.
    for (int code = 1; code < 256; ++code)
      t[n++] = {cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<uint8_t>(code)};
    t[n++] = {0x0000, 0x00};  // a NUL in a text stands for the code 00h itself
    for (const Alias& a : kAliases) t[n++] = {a.codePoint, a.code};
    std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
      return a.codePoint < b.codePoint;
    });
    return t;
  }();
  return table;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return kLowGlyphs[code];
  // 7Fh has to be caught before the ASCII test below, which would return it unchanged.
  if (code == 0x7F) return kDelta;
  if (code < 0x80) return code;
  return platform::kCp437High[code - 0x80];
}

std::optional<uint8_t> unicodeToCp437(char32_t codePoint) {
  const auto& table = reverseTable();
  const auto it =
      std::lower_bound(table.begin(), table.end(), codePoint,
                       [](const ReverseEntry& e, char32_t cp) { return e.codePoint < cp; });
  // lower_bound stops at the first entry not below codePoint, so the equality test is what rejects
  // characters without a code.
  if (it == table.end() || it->codePoint != codePoint) return std::nullopt;
  return it->code;
}

// The view points into the static table, so it stays valid after the call.
std::string_view cp437Utf8(uint8_t code) {
  const Utf8Glyph& g = utf8Table()[code];
  return {g.bytes, g.length};
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (const char c : cp437) out += cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

// Appends to cp437 without clearing it and carries on after an error, so the convertible
// characters are kept even when the result is false.
bool utf8ToCp437(std::string_view utf8, std::string& cp437) {
  bool ok = true;
  while (!utf8.empty()) {
    const platform::Utf8Char c = platform::decodeUtf8(utf8);
    if (c.length <= 0) {
      ok = false;
      // A length of 0 drops everything that is left; a negative one skips a single byte and
      // decoding resumes at the next.
      utf8.remove_prefix(c.length == 0 ? utf8.size() : 1);
      continue;
    }
    utf8.remove_prefix(static_cast<size_t>(c.length));
    const auto code = unicodeToCp437(c.codePoint);
    if (!code) {
      ok = false;
      continue;
    }
    cp437.push_back(static_cast<char>(*code));
  }
  return ok;
}

}  // namespace host
