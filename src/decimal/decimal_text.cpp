/*
 * Turns number texts into binary64 by building a literal that std::from_chars accepts and
 * converting it in one step. A display text is first rewritten with an explicit E before its
 * exponent sign and then takes the same path, so keyed and shown numbers follow one set of rules.
 */
#include "decimal/decimal_text.h"

#include <charconv>
#include <cstddef>

namespace decimal {
namespace {

bool isDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

}  // namespace

bool readDecimal(const char* text, double& value) {
  // The literal handed to from_chars: "-"? digits "."? digits, then "e" sign digits when the
  // exponent has any.
  char literal[48];
  size_t length = 0;
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (negative) literal[length++] = '-';
  bool pointSeen = false;
  bool anyDigit = false;
  for (; isDigit(*p) || (*p == '.' && !pointSeen); ++p) {
    if (length + 1 >= sizeof literal) return false;
    pointSeen = pointSeen || *p == '.';
    anyDigit = anyDigit || isDigit(*p);
    literal[length++] = *p;
  }
  if (*p == 'E' || *p == 'e') {
    ++p;
    const char sign = (*p == '+' || *p == '-') ? *p++ : '+';
    // from_chars would stop before an e without digits and fail the end check below, so "5E" and
    // "5E-" are passed on as plain 5.
    if (isDigit(*p)) {
      literal[length++] = 'e';
      literal[length++] = sign;
    }
    for (; isDigit(*p); ++p) {
      if (length + 1 >= sizeof literal) return false;
      literal[length++] = *p;
    }
  }
  if (*p != '\0') return false;
  // "-" and "." hold no digits, and from_chars would refuse them.
  if (!anyDigit) {
    value = 0;
    return true;
  }
  double result = 0;
  const auto [end, error] = std::from_chars(literal, literal + length, result);
  if (error != std::errc{} || end != literal + length) return false;
  value = result;
  return true;
}

bool readShownNumber(const char* shown, double& value) {
  char text[128];
  size_t length = 0;
  for (size_t i = 0; shown[i] != '\0' && length + 2 < sizeof text; ++i) {
    const char ch = shown[i];
    if (i == 0 && ch == ' ') continue;
    if (ch == '+') {
      text[length++] = 'E';
    } else if (ch == '-' && i > 0) {
      // " 1.2346-05" becomes "1.2346E-05".
      text[length++] = 'E';
      text[length++] = '-';
    } else {
      text[length++] = ch;
    }
  }
  text[length] = '\0';
  return readDecimal(text, value);
}

}  // namespace decimal
