#include "host/batch_script.h"

namespace host {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One line of the script: its tokens, or false with the unreadable token.
bool parseLine(std::string_view line, int number, ParsedScript& out) {
  size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        out.ok = false;
        out.error = {number, std::string(line.substr(start))};
        return false;
      }
      out.tokens.push_back({number, TokenKind::quoted,
                            std::string(line.substr(i + 1, close - i - 1)),
                            std::string(line.substr(start, close + 1 - start))});
      i = close + 1;
      continue;
    }
    while (i < line.size() && !isBlank(line[i])) ++i;
    const std::string_view raw = line.substr(start, i - start);
    if (raw == "#") return true;  // a comment to the end of the line
    const bool angle = raw.size() >= 3 && raw.front() == '<' && raw.back() == '>';
    out.tokens.push_back({number, angle ? TokenKind::angle : TokenKind::word,
                          std::string(angle ? raw.substr(1, raw.size() - 2) : raw),
                          std::string(raw)});
  }
  return true;
}

}  // namespace

ParsedScript parseBatchScript(std::string_view text) {
  ParsedScript out;
  int number = 1;
  for (size_t start = 0; start <= text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!parseLine(text.substr(start, end - start), number, out)) return out;
    start = end + 1;
  }
  return out;
}

}  // namespace host
