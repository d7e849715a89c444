#pragma once
// The key script of batch mode, read token by token straight from its text: nothing is
// stored per token, so a script costs its own bytes and no more.
//
// Tokens are separated by white space. A lone "#" (followed by white space or the end of the
// line) starts a comment that runs to the end of the line; "#B" is a token. A token that
// begins with a double quote runs to the next double quote on the same line and may hold
// blanks: it types its characters one after the other; one without its closing quote is an
// unterminated token. A UTF-8 byte-order mark at the start of the script is no part of it.
// Every token keeps its line number so that an unknown one can be named.
//
// Invariants:
// - A token's text and raw view into the script's text, which outlives the reader.
// - The reader only moves forward; after the last token nextToken keeps answering false.
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

enum class TokenKind {
  angle,         // <NAME>: one PC key, <c> one character, <XXXXh> a raw keyboard-service word
  quoted,        // "text": the characters of text
  word,          // a key record name, or digits and "." typed on the digit keys
  unterminated,  // a double quote without its closing one on the line
};

struct ScriptToken {
  int line = 0;
  TokenKind kind = TokenKind::word;
  std::string_view text;  // without the brackets or quotes
  std::string_view raw;   // as written, for messages
};

struct ScriptReader {
  std::string_view text;
  size_t at = 0;
  int line = 1;
};

ScriptReader startScript(std::string_view text);

// The next token of the script; false when none is left.
bool nextToken(ScriptReader& reader, ScriptToken& token);

inline constexpr size_t kQuotedCharacters = 64;

// Text of the script as a message may show it: control characters (C0, DEL, C1) and bytes
// that are not UTF-8 written as \xHH, so that nothing reaches the terminal as a command;
// more than kQuotedCharacters characters cut there with "…".
std::string quotedForMessage(std::string_view text);

}  // namespace host
