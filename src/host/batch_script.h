#pragma once
// The key script of batch mode, split into tokens before any key runs.
//
// Tokens are separated by white space. A lone "#" (followed by white space or the end of the
// line) starts a comment that runs to the end of the line; "#B" is a token. A token that
// begins with a double quote runs to the next double quote on the same line and may hold
// blanks: it types its characters one after the other. Every token keeps its line number so
// that an unknown one can be named.
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class TokenKind {
  angle,   // <NAME>: one PC key, <c> one character, <XXXXh> a raw keyboard-service word
  quoted,  // "text": the characters of text
  word,    // a key record name, or digits and "." typed on the digit keys
};

struct ScriptToken {
  int line;
  TokenKind kind;
  std::string text;  // without the brackets or quotes
  std::string raw;   // as written, for messages
};

struct ScriptError {
  int line = 0;
  std::string token;  // as written
};

struct ParsedScript {
  std::vector<ScriptToken> tokens;
  bool ok = true;
  ScriptError error;  // the first token that cannot be read (an unterminated quote)
};

ParsedScript parseBatchScript(std::string_view text);

}  // namespace host
