/*
 * Converts between words and digit text, and measures how many bits a typed number needs. HEX, OCT
 * and BIN digits are cut straight out of the bits by bitGroups, while DEC goes through the
 * standard number conversions with the sign kept apart. toWord drops high bits without reporting
 * it, so entryFits is the separate test for a number that is too large.
 */
#include "programmer/base_text.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace programmer {
namespace {

constexpr char kDigitChars[] = "0123456789ABCDEF";

int digitValue(char digit) {
  return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

int radix(Base base) {
  switch (base) {
    case Base::hex:
      return 16;
    case Base::dec:
      return 10;
    case Base::oct:
      return 8;
    case Base::bin:
      return 2;
  }
  return 16;
}

// Bits per digit of the bases whose digits are groups of bits (DEC has none).
int bitsPerDigit(Base base) {
  // The trailing zero bits of 16, 8 and 2 number 4, 3 and 1; for 10 the result would mean nothing,
  // so bitLength handles DEC apart.
  return std::countr_zero(static_cast<unsigned>(radix(base)));
}

const char* skipLeadingZeros(const char* digits) {
  while (*digits == '0') ++digits;
  return digits;
}

// Fills the text from the right, lowest group first. FFFFh in six octal digits gives "177777", the
// top digit having just one bit left.
BaseText bitGroups(Word w, int groupBits, int digitCount) {
  BaseText out{};
  const Word groupMask = (Word{1} << groupBits) - 1;
  for (int i = 0; i < digitCount; ++i) {
    out.text[digitCount - 1 - i] = kDigitChars[(w >> (groupBits * i)) & groupMask];
  }
  out.length = digitCount;
  return out;
}

// The number of binary digits the value of a digit text needs, more than 64 when it does not
// fit 64 bits.
int bitLength(const char* digits, Base base) {
  const char* significant = skipLeadingZeros(digits);
  const int count = static_cast<int>(std::strlen(significant));
  if (count == 0) return 0;
  if (base != Base::dec) {
    const auto leading = static_cast<unsigned>(digitValue(*significant));
    // Only the leading digit can need fewer bits than its group: octal "177777" needs 5 * 3 + 1 =
    // 16.
    return (count - 1) * bitsPerDigit(base) + static_cast<int>(std::bit_width(leading));
  }
  Word value = 0;
  if (std::from_chars(significant, significant + count, value).ec != std::errc{}) {
    return kMaxWordSize + 1;
  }
  return static_cast<int>(std::bit_width(value));
}

}  // namespace

bool isBaseDigit(char digit, Base base) {
  if (digit >= '0' && digit <= '9') return digitValue(digit) < radix(base);
  return digit >= 'A' && digit <= 'F' && base == Base::hex;
}

Word toWord(const char* digits, Base base, int ws) {
  const Word r = static_cast<Word>(radix(base));
  Word value = 0;  // wraps modulo 2^64, which keeps the low ws bits right
  for (; *digits != '\0'; ++digits) value = value * r + static_cast<Word>(digitValue(*digits));
  return fit(value, ws);
}

BaseText toBase(Word w, Base base, WordFormat f) {
  // Without this, bits above ws could show in the top HEX or OCT digit, which may cover more
  // places than the word has.
  w = fit(w, f.ws);
  switch (base) {
    case Base::hex:
      return bitGroups(w, 4, (f.ws + 3) / 4);
    case Base::oct:
      return bitGroups(w, 3, (f.ws + 2) / 3);
    case Base::bin:
      return bitGroups(w, 1, f.ws);
    case Base::dec:
      break;
  }
  BaseText out{};
  out.negative = isNegative(w, f);
  const auto end = std::to_chars(out.text, out.text + kMaxBaseDigits, magnitude(w, f)).ptr;
  out.length = static_cast<int>(end - out.text);
  return out;
}

bool entryFits(const char* digits, Base base, int ws) {
  // At ws 16, decimal 65535 needs 16 bits and fits; 65536 needs 17 and does not.
  return bitLength(digits, base) <= ws;
}

}  // namespace programmer
