/*
 * Turns script tokens into keystrokes by way of resolveToken, which both the check and the run
 * use, so they agree on what a token means. checkBatchScript walks the whole script, counts its
 * keys and stops at the first token without a meaning. BatchKeyStream then walks it again, holding
 * one resolved token and an index into it. For a word that names nothing, suggestedNames looks for
 * similar record names by edit distance. The stream keeps the records pointer, so the table must
 * outlive it.
 */
#include "host/batch_keys.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "host/cp437.h"

namespace host {
namespace {

using platform::ScanCodes;
namespace kbd = platform::usKeyboard;

constexpr uint16_t kScanMask = 0x3F00;
constexpr size_t kMaxSuggestions = 3;
constexpr size_t kLongestSuggestedWord = 32;  // characters; longer words get no suggestion

std::optional<uint16_t> rawWord(std::string_view text) {
  if (text.size() != 5 || (text[4] != 'h' && text[4] != 'H')) return std::nullopt;
  uint16_t word = 0;
  // Parsing stops before the h and must use up all four characters: 12G4h ends early at the G and
  // is refused.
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
  // The mask leaves out the two top bits, which recordCodes handles as prefix bits. A zero scan
  // part means that the low byte is a character; otherwise the key is pressed and released, so
  // 0x3B00 gives 0x3B and 0xBB.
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
  // The prefix key must be typed in full before the function's own key, hence the append in this
  // order.
  ScanCodes withPrefix = *kbd::character((record.key & shell::kUpperPrefixBit) ? 'x' : 'c');
  withPrefix.append(*codes);
  return withPrefix;
}

bool named(const shell::KeyRecord& record) {
  return record.name && record.name[0] != '\0';
}

char folded(char c) {
  // Folds ASCII letters only; bytes of accented letters pass unchanged and must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalInAnyCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return folded(x) == folded(y); });
}

// The record named exactly so; else the one record the name matches in another case.
const shell::KeyRecord* recordNamed(const shell::KeyRecord* records, std::string_view cp437) {
  const shell::KeyRecord* inOtherCase = nullptr;
  int otherCaseMatches = 0;
  // Must come before the loop, which reads the first character of the name.
  if (cp437.empty()) return nullptr;
  for (const shell::KeyRecord* r = records; r && r->key != 0; ++r) {
    if (!named(*r) || folded(r->name[0]) != folded(cp437[0])) continue;
    // An exact match wins even after matches in another case were seen. With records ab and AB,
    // typing AB finds the second, while Ab matches both inexactly and finds none.
    if (cp437 == r->name) return r;
    if (equalInAnyCase(cp437, r->name)) {
      inOtherCase = r;
      ++otherCaseMatches;
    }
  }
  return otherCaseMatches == 1 ? inOtherCase : nullptr;
}

std::optional<BatchKey> recordKey(const shell::KeyRecord* records, std::string_view utf8) {
  std::string cp437;
  if (!utf8ToCp437(utf8, cp437)) return std::nullopt;
  const auto codes = recordKeystrokes(records, cp437);
  if (!codes) return std::nullopt;
  return BatchKey{*codes};
}

bool allTypeable(std::string_view text) {
  // True for an empty text, so an empty quoted token is valid and types no keys.
  return std::ranges::all_of(text, [](char c) { return kbd::character(c).has_value(); });
}

bool allDigitsWithRecords(const shell::KeyRecord* records, std::string_view text) {
  if (text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  // Every character must have its own record here, because TokenKeys::at later dereferences
  // recordKey's result without a test.
  return std::ranges::all_of(
      text, [&](char c) { return recordKey(records, std::string_view(&c, 1)).has_value(); });
}

// A word cut into its characters (UTF-8 sequences), ASCII letters in lower case.
std::vector<std::string> characters(std::string_view utf8) {
  std::vector<std::string> out;
  for (char c : utf8) {
    // A byte of the form 10xxxxxx continues the current character, so a two-byte letter counts as
    // one edit. The empty test gives back() an element when the text starts with such a byte.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || out.empty()) out.emplace_back();
    out.back() += folded(c);
  }
  return out;
}

// Edits (insert, delete, replace one character) from a to b.
size_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // One row of the distance table is enough: row[j] is the distance from the first i characters of
  // a to the first j of b. diagonal keeps the value of the previous row at j - 1, which the loop
  // has already overwritten.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += "'" + names[i] + "'";
  }
  return out;
}

}  // namespace

size_t TokenKeys::count() const {
  switch (kind) {
    case Kind::none:
      return 0;
    case Kind::one:
      return 1;
    case Kind::characters:
    case Kind::digits:
      // One key per byte, which holds since resolveToken admits only typeable characters or digits
      // and points.
      return text.size();
  }
  return 0;
}

BatchKey TokenKeys::at(size_t i) const {
  switch (kind) {
    case Kind::none:
    case Kind::one:
      return key;
    case Kind::characters:
      return BatchKey{*kbd::character(text[i])};
    case Kind::digits:
      return *recordKey(records, text.substr(i, 1));
  }
  return key;
}

std::optional<ScanCodes> recordKeystrokes(const shell::KeyRecord* records, std::string_view name) {
  const shell::KeyRecord* record = recordNamed(records, name);
  if (!record) return std::nullopt;
  return recordCodes(*record);
}

TokenKeys resolveToken(const ScriptToken& token, const shell::KeyRecord* records) {
  using Kind = TokenKeys::Kind;
  TokenKeys keys;
  keys.text = token.text;
  keys.records = records;
  switch (token.kind) {
    case TokenKind::angle:
      if (const auto key = angleKey(token.text)) keys = {Kind::one, *key, {}, nullptr};
      return keys;
    case TokenKind::quoted:
      if (allTypeable(token.text)) keys.kind = Kind::characters;
      return keys;
    case TokenKind::word:
      // A record name is tried before digits, so 5 becomes a single key by its record, and 12.5,
      // unless a record bears that name, becomes four keys.
      if (const auto key = recordKey(records, token.text))
        keys = {Kind::one, *key, {}, nullptr};
      else if (allDigitsWithRecords(records, token.text))
        keys.kind = Kind::digits;
      return keys;
    case TokenKind::unterminated:
      return {};
  }
  return {};
}

ScriptCheck checkBatchScript(std::string_view script, const shell::KeyRecord* records) {
  ScriptCheck check;
  ScriptReader reader = startScript(script);
  for (ScriptToken token; nextToken(reader, token);) {
    const TokenKeys keys = resolveToken(token, records);
    // Kind::none is tested rather than a count of 0, since an empty quoted token also counts 0 but
    // is valid.
    if (keys.kind == TokenKeys::Kind::none) return {false, token, 0};
    check.keys += keys.count();
  }
  return check;
}

std::string suggestedNames(std::string_view word, const shell::KeyRecord* records) {
  const std::vector<std::string> typed = characters(word);
  if (typed.empty() || typed.size() > kLongestSuggestedWord) return "";
  // Short words allow one edit and longer ones two, as two edits in a word of up to four
  // characters would match nearly unrelated names.
  const size_t reach = typed.size() <= 4 ? 1 : 2;
  struct Near {
    size_t distance;
    std::string name;
  };
  std::vector<Near> near;
  for (const shell::KeyRecord* r = records; r && r->key != 0; ++r) {
    if (!named(*r)) continue;
    const std::string name = cp437ToUtf8(r->name);
    const size_t distance = editDistance(typed, characters(name));
    if (distance > reach) continue;
    // Several records may share a name; it is offered once.
    if (std::ranges::none_of(near, [&](const Near& n) { return n.name == name; }))
      near.push_back({distance, name});
  }
  std::vector<std::string> names;
  for (const Near& n : near) {
    // Keeps only names at the smallest distance found: with distances 1, 2, 1 the first and third
    // remain, in record order.
    const bool nearest =
        std::ranges::none_of(near, [&](const Near& m) { return m.distance < n.distance; });
    if (nearest && names.size() < kMaxSuggestions) names.push_back(n.name);
  }
  return listed(names);
}

BatchKeyStream::BatchKeyStream(std::string_view script, const shell::KeyRecord* records)
    : reader_(startScript(script)), records_(records) {}

bool BatchKeyStream::fill() {
  // The loop passes over tokens that type nothing. It also loads the first token, because a fresh
  // token_ has count 0 and index_ starts at 0.
  while (index_ == token_.count()) {
    ScriptToken token;
    if (!nextToken(reader_, token)) return false;
    token_ = resolveToken(token, records_);
    index_ = 0;
  }
  return true;
}

bool BatchKeyStream::next(BatchKey& key) {
  if (!fill()) return false;
  // fill has made index_ smaller than the token's count, as at() requires.
  key = token_.at(index_++);
  return true;
}

bool BatchKeyStream::done() {
  // May read ahead to the next token but loses no key: fill leaves the position alone while a key
  // is waiting.
  return !fill();
}

}  // namespace host
