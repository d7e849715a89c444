#include "host/batch_script.h"

#include <cstdint>

namespace host {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

size_t endOfLine(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != '\n') ++at;
  return at;
}

// A quoted token from its opening quote: to the closing quote, or unterminated to the end
// of the line.
ScriptToken quotedToken(ScriptReader& reader, size_t start) {
  const std::string_view t = reader.text;
  size_t at = start + 1;
  while (at < t.size() && t[at] != '"' && t[at] != '\n') ++at;
  if (at == t.size() || t[at] == '\n') {
    reader.at = at;
    return {reader.line, TokenKind::unterminated, t.substr(start + 1, at - start - 1),
            t.substr(start, at - start)};
  }
  reader.at = at + 1;
  return {reader.line, TokenKind::quoted, t.substr(start + 1, at - start - 1),
          t.substr(start, at + 1 - start)};
}

// The length of the UTF-8 sequence of a code point outside C1 at the start of text; 0 when
// the first byte begins no such sequence (a stray byte, a truncated or overlong sequence, a
// surrogate, beyond U+10FFFF, a C1 control).
size_t printableSequence(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};  // C1 (U+0080-U+009F) is refused
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void appendEscaped(std::string& out, uint8_t byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

ScriptReader startScript(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return {text, 0, 1};
}

bool nextToken(ScriptReader& reader, ScriptToken& token) {
  const std::string_view t = reader.text;
  while (reader.at < t.size()) {
    const char c = t[reader.at];
    if (c == '\n') {
      ++reader.line;
      ++reader.at;
      continue;
    }
    if (isBlank(c)) {
      ++reader.at;
      continue;
    }
    const size_t start = reader.at;
    if (c == '"') {
      token = quotedToken(reader, start);
      return true;
    }
    while (reader.at < t.size() && !isBlank(t[reader.at]) && t[reader.at] != '\n') ++reader.at;
    const std::string_view raw = t.substr(start, reader.at - start);
    if (raw == "#") {  // a comment to the end of the line
      reader.at = endOfLine(t, reader.at);
      continue;
    }
    const bool angle = raw.size() >= 3 && raw.front() == '<' && raw.back() == '>';
    token = {reader.line, angle ? TokenKind::angle : TokenKind::word,
             angle ? raw.substr(1, raw.size() - 2) : raw, raw};
    return true;
  }
  return false;
}

std::string quotedForMessage(std::string_view text) {
  std::string out;
  for (size_t characters = 0; !text.empty(); ++characters) {
    if (characters == kQuotedCharacters) return out + "\xE2\x80\xA6";  // …
    const auto byte = static_cast<uint8_t>(text[0]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += text[0];
      text.remove_prefix(1);
      continue;
    }
    const size_t length = byte < 0x80 ? 0 : printableSequence(text);
    if (length == 0) {
      appendEscaped(out, byte);
      text.remove_prefix(1);
      continue;
    }
    out += text.substr(0, length);
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace host
