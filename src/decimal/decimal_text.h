#pragma once
// Decimal text to binary64: the conversion number entry and RND use, round to nearest.
//
// Invariants:
// - The text is an optional "-", digits with at most one ".", then optionally "E" (or "e"),
//   an optional "+" or "-" and exponent digits. An exponent marker without digits counts as
//   no exponent; a mantissa without digits gives 0 whatever its sign.
// - Anything else, and a value beyond the binary64 range, is no number: readDecimal returns
//   false and leaves value unchanged.
namespace decimal {

bool readDecimal(const char* text, double& value);

// A display text (" 1.2346-05", "-3.14") read back as the number it shows: a leading blank is
// the sign's place, every "+" is an exponent and every "-" after the sign a negative one. False,
// with value unchanged, when the text shows no number.
bool readShownNumber(const char* shown, double& value);

}  // namespace decimal
