#pragma once
// Golden screens: an 80 x 25 text screen dumped as text and compared byte for byte with a
// fixture file tests/golden/<program>/<case>.screen. The dump has a header (lines starting
// with "#": what was done, the cursor), then 25 numbered rows of the character plane decoded
// from CP437 to UTF-8 between "|" marks, and, where attributes matter, an attribute block: a
// legend line naming one letter per attribute byte ("." is 07h) and 25 rows of those letters.
//
// A mismatch fails with a unified diff of fixture and dump. UPDATE_GOLDEN=1 in the
// environment rewrites the fixture instead (and the check passes).
//
// Header-only so that any test binary can use it; needs TAVRO_SOURCE_DIR (set by tavro_tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/video.h"

namespace golden {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Screen {
  std::array<std::array<uint8_t, kColumns>, kRows> chars{};
  std::array<std::array<uint8_t, kColumns>, kRows> attrs{};
  int cursorRow = -1;  // -1: not known
  int cursorCol = -1;
};

// CP437 as the screen shows it; character 0 and FFh are blanks, 7Fh is drawn as the Δ the
// labels mean by it.
inline const char* cp437Glyph(uint8_t ch) {
  static constexpr const char* kLow[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                           "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                           "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  static constexpr const char* kHigh[128] = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ",
      "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ",
      "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕",
      "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦",
      "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐",
      "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±",
      "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};
  static std::array<std::string, 95> ascii = [] {
    std::array<std::string, 95> a;
    for (int i = 0; i < 95; ++i) a[i] = std::string(1, static_cast<char>(0x20 + i));
    return a;
  }();
  if (ch < 0x20) return kLow[ch];
  if (ch < 0x7F) return ascii[ch - 0x20].c_str();
  if (ch == 0x7F) return "Δ";
  return kHigh[ch - 0x80];
}

inline std::string cp437ToUtf8(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += cp437Glyph(bytes[i]);
  return text;
}

// Video memory laid out as the adapter reads it: character and attribute byte per cell.
inline Screen screenFromVideoMemory(const platform::Machine& machine, uint16_t segment,
                                    uint16_t offset = 0) {
  Screen screen;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const auto cell = static_cast<uint16_t>(offset + 2 * (r * kColumns + c));
      screen.chars[r][c] = machine.read8(segment, cell);
      screen.attrs[r][c] = machine.read8(segment, static_cast<uint16_t>(cell + 1));
    }
  }
  return screen;
}

// What the PC's display adapter shows now, with its hardware cursor.
inline Screen screenOf(platform::Pc& pc) {
  const platform::DisplayedScreen shown = platform::displayedScreen(pc.devices().video);
  Screen screen = screenFromVideoMemory(pc.machine, shown.segment, shown.startOffset);
  const int cell = (platform::cursorOffset(pc.devices().video) - shown.startOffset) / 2;
  if (cell >= 0 && cell < kRows * kColumns) {
    screen.cursorRow = cell / kColumns;
    screen.cursorCol = cell % kColumns;
  }
  return screen;
}

// A full-screen image in its stored form: 2000 character bytes, then 2000 attribute bytes.
inline Screen screenFromImage(const uint8_t* image) {
  Screen screen;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      screen.chars[r][c] = image[r * kColumns + c];
      screen.attrs[r][c] = image[kRows * kColumns + r * kColumns + c];
    }
  }
  return screen;
}

inline std::string rowLabel(int row) {
  std::string label = std::to_string(row);
  return std::string(2 - label.size(), ' ') + label + "|";
}

// Letters for the attributes in order of first appearance; 07h is always ".".
inline std::string attributeBlock(const Screen& screen) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::map<uint8_t, char> letters{{0x07, '.'}};
  std::vector<uint8_t> order;
  for (const auto& row : screen.attrs)
    for (uint8_t a : row)
      if (!letters.count(a)) {
        letters[a] = order.size() < sizeof kLetters - 1 ? kLetters[order.size()] : '?';
        order.push_back(a);
      }
  std::ostringstream out;
  out << "attributes: .=07";
  for (uint8_t a : order) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", a);
    out << ' ' << letters[a] << '=' << hex;
  }
  out << '\n';
  for (int r = 0; r < kRows; ++r) {
    out << rowLabel(r);
    for (uint8_t a : screen.attrs[r]) out << letters[a];
    out << "|\n";
  }
  return out.str();
}

inline std::string dump(const Screen& screen, const std::vector<std::string>& header,
                        bool withAttributes) {
  std::ostringstream out;
  for (const std::string& line : header) out << "# " << line << '\n';
  if (screen.cursorRow >= 0)
    out << "# cursor: row " << screen.cursorRow << ", column " << screen.cursorCol << '\n';
  for (int r = 0; r < kRows; ++r)
    out << rowLabel(r) << cp437ToUtf8(screen.chars[r].data(), kColumns) << "|\n";
  if (withAttributes) out << attributeBlock(screen);
  return out.str();
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A unified diff (three lines of context) between two texts, by longest common subsequence.
inline std::string unifiedDiff(const std::string& expected, const std::string& actual,
                               const std::string& expectedName, const std::string& actualName) {
  const std::vector<std::string> a = splitLines(expected);
  const std::vector<std::string> b = splitLines(actual);
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  struct Line {
    char mark;
    std::string text;
    size_t aLine, bLine;
  };
  std::vector<Line> script;
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      script.push_back({' ', a[i], i++, j++});
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      script.push_back({'-', a[i], i++, j});
    } else {
      script.push_back({'+', b[j], i, j++});
    }
  }
  constexpr size_t kContext = 3;
  std::vector<size_t> changes;
  for (size_t k = 0; k < script.size(); ++k)
    if (script[k].mark != ' ') changes.push_back(k);
  std::ostringstream out;
  out << "--- " << expectedName << "\n+++ " << actualName << '\n';
  for (size_t c = 0; c < changes.size();) {
    const size_t first = changes[c];
    size_t last = first;
    while (c + 1 < changes.size() && changes[c + 1] - last <= 2 * kContext + 1) last = changes[++c];
    ++c;
    const size_t start = first >= kContext ? first - kContext : 0;
    const size_t end = std::min(script.size(), last + kContext + 1);
    size_t aCount = 0, bCount = 0;
    for (size_t x = start; x < end; ++x) {
      aCount += script[x].mark != '+';
      bCount += script[x].mark != '-';
    }
    out << "@@ -" << script[start].aLine + 1 << ',' << aCount << " +" << script[start].bLine + 1
        << ',' << bCount << " @@\n";
    for (size_t x = start; x < end; ++x) out << script[x].mark << script[x].text << '\n';
  }
  return out.str();
}

inline std::filesystem::path goldenPath(const std::string& program, const std::string& caseName) {
  return std::filesystem::path(TAVRO_SOURCE_DIR) / "tests" / "golden" / program /
         (caseName + ".screen");
}

inline bool updatingGolden() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Compares text with tests/golden/<program>/<case>.screen; UPDATE_GOLDEN=1 rewrites it.
inline ::testing::AssertionResult matchesGolden(const std::string& program,
                                                const std::string& caseName,
                                                const std::string& text) {
  const std::filesystem::path path = goldenPath(program, caseName);
  if (updatingGolden()) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return ::testing::AssertionFailure()
           << "no golden screen " << path << " (run with UPDATE_GOLDEN=1 to write it)\n"
           << text;
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "screen differs from " << path << " (UPDATE_GOLDEN=1 rewrites it)\n"
         << unifiedDiff(expected.str(), text, path.string(), "screen");
}

}  // namespace golden
