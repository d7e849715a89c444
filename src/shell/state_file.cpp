/*
 * Builds a state text by appending lines to one string and closes it with a checksum over all of
 * them. Reading goes the other way: openState checks the header, then the end line, and only then
 * indexes the body as views into the caller's text. The getters look a key up in that index and
 * parse its values into a local array, which is copied out once the whole line has passed. Writers
 * call beginState first and finishState last; the getters are meant for a reader whose openState
 * returned none.
 */
#include "shell/state_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace shell {
namespace {

constexpr std::string_view kMagic = "tavro-state";
constexpr std::string_view kEndKey = "end";
// finishState pads to this width, so a checksum of 1a2b is written 00001a2b, and endLineMatches
// refuses any other length.
constexpr size_t kChecksumDigits = 8;

// Entry n is the CRC remainder of the single byte n, taken lowest bit first. For n = 128 seven
// shifts bring c down to 1, and the eighth step turns it into 0xEDB88320. The table is worked out
// at compile time.
constexpr std::array<uint32_t, 256> crcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = crcTable();

template <typename T>
void appendNumber(std::string& out, T value, int base) {
  // Room for the longest number written here: a 64-bit integer needs at most 20 characters in
  // decimal and 16 in hexadecimal.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  out.append(buffer, result.ptr);
}

void appendDouble(std::string& out, double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void beginLine(StateWriter& w, std::string_view key) {
  // Only the key goes in: each value brings its own leading blank, so no blank is left at the end
  // of the line.
  w.text += key;
}

bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// Splits off the next value (values are separated by one blank).
bool nextValue(std::string_view& values, std::string_view& value) {
  if (values.empty()) return false;
  const size_t blank = values.find(' ');
  value = values.substr(0, blank);
  // The last value has no blank after it, so the whole rest is removed; npos + 1 would wrap to 0
  // and leave the value in place. Two blanks in a row give an empty value, which is refused.
  values.remove_prefix(blank == std::string_view::npos ? values.size() : blank + 1);
  return !value.empty();
}

template <typename T>
bool parseWhole(std::string_view text, T& out, int base) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // from_chars stops at the first character it cannot use, so "12x" is refused by the pointer
  // check; empty text and overflow are refused by the error code.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseDouble(std::string_view text, double& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

const StateReader::Entry* find(const StateReader& r, std::string_view key) {
  // A linear search; when a key occurs twice, the first line wins.
  for (const StateReader::Entry& e : r.entries)
    if (e.key == key) return &e;
  return nullptr;
}

// Calls take(value) for each of exactly count values; false when the count differs or take
// refuses a value.
template <typename Take>
bool forEachValue(const StateReader& r, std::string_view key, size_t count, Take take) {
  const StateReader::Entry* e = find(r, key);
  if (e == nullptr) return false;
  std::string_view values = e->values;
  std::string_view value;
  for (size_t i = 0; i < count; ++i)
    if (!nextValue(values, value) || !take(i, value)) return false;
  // Anything left over means too many values. By then take has already seen the earlier ones,
  // which is why the getters store into locals first.
  return values.empty();
}

// The header: "tavro-state VERSION PROGRAM".
StateError readHeader(StateReader& r, std::string_view line) {
  std::string_view magic, version, program;
  if (!nextValue(line, magic) || magic != kMagic) return StateError::notStateFile;
  if (!nextValue(line, version) || !parseWhole(version, r.version, 10) || r.version < 1)
    return StateError::notStateFile;
  // A fourth word is refused, so a program name cannot contain a blank.
  if (!nextValue(line, program) || !line.empty()) return StateError::notStateFile;
  r.programName = program;
  return StateError::none;
}

// The end line closes the text and carries the checksum of everything before it.
bool endLineMatches(std::string_view text, size_t& bodyEnd) {
  if (text.empty() || text.back() != '\n') return false;
  // The search starts before the closing newline to find the one that ends the previous line. In
  // "h\nk 1\nend 5d41402a\n" it finds index 5, so bodyEnd is 6 and the checksum covers the first
  // six bytes.
  const size_t start = text.rfind('\n', text.size() - 2);
  bodyEnd = start == std::string_view::npos ? 0 : start + 1;
  std::string_view line = text.substr(bodyEnd, text.size() - 1 - bodyEnd);
  std::string_view key, sum;
  if (!nextValue(line, key) || key != kEndKey || !nextValue(line, sum) || !line.empty())
    return false;
  uint32_t expected = 0;
  if (sum.size() != kChecksumDigits || !parseWhole(sum, expected, 16)) return false;
  return stateChecksum(text.substr(0, bodyEnd)) == expected;
}

bool indexLine(StateReader& r, std::string_view line) {
  const size_t blank = line.find(' ');
  // A line needs a key of at least one character and a blank after it.
  if (blank == 0 || blank == std::string_view::npos) return false;
  const std::string_view key = line.substr(0, blank);
  for (char c : key)
    if (!isKeyChar(c)) return false;
  r.entries.push_back({key, line.substr(blank + 1)});
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The standard CRC-32, with all bits set at the start and inverted at the end: "123456789" gives
// cbf43926, and an empty text gives 0.
uint32_t stateChecksum(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void beginState(StateWriter& w, std::string_view programName) {
  w.text.clear();
  w.text += kMagic;
  w.text += ' ';
  appendNumber(w.text, kStateFormatVersion, 10);
  w.text += ' ';
  w.text += programName;
  w.text += '\n';
}

void putInt(StateWriter& w, std::string_view key, int64_t value) {
  putInts(w, key, {&value, 1});
}

// values must not be empty: a key without a blank after it makes indexLine refuse the line, and
// openState then reports the whole text as damaged.
void putInts(StateWriter& w, std::string_view key, std::span<const int64_t> values) {
  beginLine(w, key);
  for (int64_t v : values) {
    w.text += ' ';
    appendNumber(w.text, v, 10);
  }
  w.text += '\n';
}

void putBool(StateWriter& w, std::string_view key, bool value) {
  putBools(w, key, {&value, 1});
}

void putBools(StateWriter& w, std::string_view key, std::span<const bool> values) {
  beginLine(w, key);
  for (bool v : values) w.text += v ? " 1" : " 0";
  w.text += '\n';
}

void putWords(StateWriter& w, std::string_view key, std::span<const uint64_t> values) {
  beginLine(w, key);
  for (uint64_t v : values) {
    w.text += ' ';
    appendNumber(w.text, v, 16);
  }
  w.text += '\n';
}

void putNumbers(StateWriter& w, std::string_view key, std::span<const double> values) {
  beginLine(w, key);
  for (double v : values) {
    w.text += ' ';
    appendDouble(w.text, v);
  }
  w.text += '\n';
}

void putText(StateWriter& w, std::string_view key, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  beginLine(w, key);
  w.text += ' ';
  // A value may not be empty, so "-" stands for no bytes. It cannot be mistaken for text, since
  // the character "-" itself is written as 2d.
  if (text.empty()) w.text += '-';
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    w.text += kHex[byte >> 4];
    w.text += kHex[byte & 0xF];
  }
  w.text += '\n';
}

void finishState(StateWriter& w) {
  char sum[kChecksumDigits + 1];
  // The checksum is taken before the end key is appended, because endLineMatches computes it over
  // the bytes before that line.
  std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(stateChecksum(w.text)));
  w.text += kEndKey;
  w.text += ' ';
  w.text += sum;
  w.text += '\n';
}

const char* stateErrorText(StateError error) {
  switch (error) {
    case StateError::none:
      return "read";
    case StateError::notStateFile:
      return "not a state file";
    case StateError::newerFormat:
      return "written in a newer format";
    case StateError::otherProgram:
      return "the state of another program";
    case StateError::damaged:
      return "damaged (cut short or altered)";
  }
  return "";
}

StateError openState(StateReader& r, std::string_view text, std::string_view programName) {
  // Drops the entries of an earlier text. After a failure the reader can still hold the header's
  // version and program name.
  r = {};
  const size_t headerEnd = text.find('\n');
  if (headerEnd == std::string_view::npos) return StateError::notStateFile;
  if (const StateError e = readHeader(r, text.substr(0, headerEnd)); e != StateError::none)
    return e;
  // Version and program are judged before the checksum, so a newer file or one of another program
  // is reported as such and not as damaged.
  if (r.version > kStateFormatVersion) return StateError::newerFormat;
  if (r.programName != programName) return StateError::otherProgram;
  size_t bodyEnd = 0;
  if (!endLineMatches(text, bodyEnd) || bodyEnd <= headerEnd) return StateError::damaged;
  std::string_view body = text.substr(headerEnd + 1, bodyEnd - headerEnd - 1);
  while (!body.empty()) {
    // The body ends just past a newline, or is empty, so find cannot miss here.
    const size_t end = body.find('\n');
    if (!indexLine(r, body.substr(0, end))) return StateError::damaged;
    body.remove_prefix(end + 1);
  }
  return StateError::none;
}

bool getInt(const StateReader& r, std::string_view key, int64_t min, int64_t max, int& out) {
  return getInts(r, key, min, max, {&out, 1});
}

// min and max must lie within int, because the accepted 64-bit values are narrowed to int at the
// end. More than 256 values are refused.
bool getInts(const StateReader& r, std::string_view key, int64_t min, int64_t max,
             std::span<int> out) {
  int64_t values[256];
  if (out.size() > std::size(values)) return false;
  const bool ok = forEachValue(r, key, out.size(), [&](size_t i, std::string_view v) {
    return parseWhole(v, values[i], 10) && values[i] >= min && values[i] <= max;
  });
  if (!ok) return false;
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(values[i]);
  return true;
}

bool getBool(const StateReader& r, std::string_view key, bool& out) {
  return getBools(r, key, {&out, 1});
}

bool getBools(const StateReader& r, std::string_view key, std::span<bool> out) {
  bool values[256];
  if (out.size() > std::size(values)) return false;
  const bool ok = forEachValue(r, key, out.size(), [&](size_t i, std::string_view v) {
    // Only the exact texts "0" and "1" pass; "01" or "true" makes the whole call fail.
    values[i] = v == "1";
    return v == "0" || v == "1";
  });
  if (ok) std::copy(values, values + out.size(), out.begin());
  return ok;
}

bool getWords(const StateReader& r, std::string_view key, std::span<uint64_t> out) {
  uint64_t values[512];
  if (out.size() > std::size(values)) return false;
  const bool ok = forEachValue(r, key, out.size(), [&](size_t i, std::string_view v) {
    return parseWhole(v, values[i], 16);
  });
  if (ok) std::copy(values, values + out.size(), out.begin());
  return ok;
}

bool getNumbers(const StateReader& r, std::string_view key, std::span<double> out) {
  double values[256];
  if (out.size() > std::size(values)) return false;
  const bool ok = forEachValue(
      r, key, out.size(), [&](size_t i, std::string_view v) { return parseDouble(v, values[i]); });
  if (ok) std::copy(values, values + out.size(), out.begin());
  return ok;
}

bool getText(const StateReader& r, std::string_view key, char* out, size_t capacity) {
  std::string_view hex;
  const bool one = forEachValue(r, key, 1, [&](size_t, std::string_view v) {
    hex = v;
    return true;
  });
  if (!one || capacity == 0) return false;
  if (hex == "-") hex = {};
  // Two digits make one byte, so an odd count is refused. The >= keeps a place for the closing
  // NUL: a capacity of 4 takes at most three bytes.
  if (hex.size() % 2 != 0 || hex.size() / 2 >= capacity) return false;
  char text[256];
  if (hex.size() / 2 >= sizeof text) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
    // A 00 byte is refused because it would end the NUL-terminated text early.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    text[i / 2] = static_cast<char>(high << 4 | low);
  }
  // Decoding went into the local array, so out is still unchanged if a bad digit turns up halfway.
  std::memcpy(out, text, hex.size() / 2);
  out[hex.size() / 2] = '\0';
  return true;
}

}  // namespace shell
