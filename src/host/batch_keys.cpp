#include "host/batch_keys.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/cp437.h"

namespace host {
namespace {

using platform::ScanCodes;
namespace kbd = platform::usKeyboard;

constexpr uint16_t kScanMask = 0x3F00;

std::optional<uint16_t> rawWord(std::string_view text) {
  if (text.size() != 5 || (text[4] != 'h' && text[4] != 'H')) return std::nullopt;
  uint16_t word = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + 4, word, 16);
  if (error != std::errc() || end != text.data() + 4) return std::nullopt;
  return word;
}

std::optional<BatchKey> angleKey(std::string_view text) {
  if (const auto key = kbd::keyNamed(text)) return BatchKey{kbd::keystroke(*key)};
  if (text.size() == 1)
    if (const auto codes = kbd::character(text[0])) return BatchKey{*codes};
  if (const auto word = rawWord(text)) return BatchKey{{}, true, *word};
  return std::nullopt;
}

// The keystroke of a face key given by its plain KeyWord.
std::optional<ScanCodes> plainKeyCodes(shell::KeyWord plain) {
  const uint8_t scan = static_cast<uint8_t>((plain & kScanMask) >> 8);
  if (scan == 0) return kbd::character(static_cast<char>(plain & 0xFF));
  ScanCodes codes;
  codes.push(scan);
  codes.push(static_cast<uint8_t>(scan | 0x80));
  return codes;
}

std::optional<ScanCodes> recordCodes(const shell::KeyRecord& record) {
  auto codes = plainKeyCodes(static_cast<shell::KeyWord>(record.key & ~0xC000));
  if (!codes) return std::nullopt;
  if ((record.key & 0xC000) == 0) return codes;
  ScanCodes withPrefix = *kbd::character((record.key & shell::kUpperPrefixBit) ? 'x' : 'c');
  withPrefix.append(*codes);
  return withPrefix;
}

const shell::KeyRecord* recordNamed(const shell::KeyRecord* records, std::string_view cp437) {
  for (const shell::KeyRecord* r = records; r && r->key != 0; ++r)
    if (r->name && r->name[0] != '\0' && cp437 == r->name) return r;
  return nullptr;
}

bool appendRecord(const shell::KeyRecord* records, std::string_view utf8, BatchKeys& out) {
  std::string cp437;
  if (!utf8ToCp437(utf8, cp437)) return false;
  const auto codes = recordKeystrokes(records, cp437);
  if (!codes) return false;
  out.keys.push_back({*codes});
  return true;
}

bool appendDigits(const shell::KeyRecord* records, std::string_view text, BatchKeys& out) {
  if (text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  const size_t before = out.keys.size();
  for (char c : text) {
    if (!appendRecord(records, std::string_view(&c, 1), out)) {
      out.keys.resize(before);
      return false;
    }
  }
  return true;
}

bool appendQuoted(std::string_view text, BatchKeys& out) {
  for (char c : text) {
    const auto codes = kbd::character(c);
    if (!codes) return false;
    out.keys.push_back({*codes});
  }
  return true;
}

bool appendToken(const ScriptToken& token, const shell::KeyRecord* records, BatchKeys& out) {
  switch (token.kind) {
    case TokenKind::angle:
      if (const auto key = angleKey(token.text)) {
        out.keys.push_back(*key);
        return true;
      }
      return false;
    case TokenKind::quoted:
      return appendQuoted(token.text, out);
    case TokenKind::word:
      return appendRecord(records, token.text, out) || appendDigits(records, token.text, out);
  }
  return false;
}

}  // namespace

std::optional<ScanCodes> recordKeystrokes(const shell::KeyRecord* records, std::string_view name) {
  const shell::KeyRecord* record = recordNamed(records, name);
  if (!record) return std::nullopt;
  return recordCodes(*record);
}

BatchKeys resolveBatchKeys(const ParsedScript& script, const shell::KeyRecord* records) {
  BatchKeys out;
  if (!script.ok) {
    out.ok = false;
    out.error = script.error;
    return out;
  }
  for (const ScriptToken& token : script.tokens) {
    if (appendToken(token, records, out)) continue;
    out.ok = false;
    out.error = {token.line, token.raw};
    out.keys.clear();
    return out;
  }
  return out;
}

}  // namespace host
