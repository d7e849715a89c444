#pragma once
// Words and their digit forms in the four bases: the digits each base accepts, the check that
// a typed number fits the word size, and the conversions toWord and toBase.
//
// Invariants:
// - Digit texts hold "0"-"9" and upper-case "A"-"F" only, most significant digit first.
// - The base form of a word has a fixed digit count with leading zeros in HEX (ceil(ws/4)),
//   OCT (ceil(ws/3)) and BIN (ws); in DEC it has no leading zeros and never a sign: a negative
//   word (1's and 2's complement) gives the digits of its magnitude and the negative mark.
// - toWord keeps the low ws bits of what the digits spell (the last digits count), so
//   toWord(toBase(w)) is w for every fitted w outside DEC, and in DEC for non-negative w.
#include "programmer/calculator_state.h"
#include "programmer/word.h"

namespace programmer {

inline constexpr int kMaxBaseDigits = 64;

struct BaseText {
  char text[kMaxBaseDigits + 1];
  int length;
  bool negative;  // DEC: the text is the magnitude of a negative word
};

bool isBaseDigit(char digit, Base base);
Word toWord(const char* digits, Base base, int ws);
BaseText toBase(Word w, Base base, WordFormat f);
// Whether a typed number fits the word size: it may need at most ws binary digits, leading
// zeros not counted. In DEC a number that needs all ws digits of a signed word fits and
// stands for the negative word with the same bits (toWord gives that word).
bool entryFits(const char* digits, Base base, int ws);

}  // namespace programmer
