#pragma once
// Follows the application's output bytes as the user's terminal takes them, for two things:
// where the bytes may be cut without splitting an escape sequence, a control string or a
// UTF-8 character, and the screen modes the terminal is left in that change how text is
// written (scroll region, origin mode, autowrap, insert mode, character sets). The key
// modes are the ModeScanner's.
//
// Invariants:
// - The scanner's state is the terminal's parser state after every byte scanned so far:
//   ground, or inside an escape sequence, a control sequence (CSI), a control string (OSC,
//   DCS, APC, PM, SOS, ended by BEL or ESC \) or a single shift's next byte.
// - pending counts the bytes of the unfinished sequence at the end of what was scanned (0 in
//   the ground state), so the bytes scanned can be cut right before them.
// - A cut that scanOutput answers never falls inside a sequence or a UTF-8 character.
// - RIS (ESC c) resets every mode; DECSTR (CSI ! p) the ones it resets on a terminal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

struct ScreenModes {
  int scrollTop = 0;  // DECSTBM as written, 1-based; 0 and 0: the whole screen
  int scrollBottom = 0;
  bool originMode = false;        // DECOM (?6)
  bool autowrap = true;           // DECAWM (?7)
  bool insertMode = false;        // IRM (4)
  bool leftRightMargins = false;  // DECLRMM (?69): margins we do not restore
  char g0 = 'B';                  // the character sets designated as G0 and G1 (B: ASCII)
  char g1 = 'B';
  bool shiftOut = false;  // SO: G1 is in use
  friend bool operator==(const ScreenModes&, const ScreenModes&) = default;
};

struct OutputScanner {
  enum class State : uint8_t {
    ground,
    escape,
    escapeIntermediate,
    csi,
    string,
    stringEscape,
    singleShift
  };
  State state = State::ground;
  size_t pending = 0;
  char designator = 0;  // the intermediate of ESC ( and the like
  bool privateMode = false;
  char intermediate = 0;
  int param = 0;
  int paramCount = 0;
  std::array<int, 16> params{};
  ScreenModes modes;
};

// Scans the bytes that follow what was scanned before, and answers how many of `buffer`'s
// bytes (which end with them, and may begin with bytes held back from before) can go to the
// terminal now: all but an unfinished sequence or UTF-8 character at the end.
size_t scanOutput(OutputScanner& scanner, std::string_view buffer, size_t newBytes);

// The terminal is between sequences.
inline bool atSequenceBoundary(const OutputScanner& scanner) {
  return scanner.state == OutputScanner::State::ground;
}

// Bytes at the end of text that begin a UTF-8 character not yet complete.
size_t unfinishedUtf8(std::string_view text);

// The sequences that take a terminal from `from` to `to`; the scroll region's comes first,
// since setting it moves the cursor home.
std::string screenModeChanges(const ScreenModes& from, const ScreenModes& to);

}  // namespace host
