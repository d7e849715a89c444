#pragma once
// The continuous-memory file: a calculator's whole state as versioned text, one value line per
// state item, independent of struct layout and byte order.
//
//   tavro-state 1 tavp          the format version and the program the state belongs to
//   shell.printer 0             one line per item: a key, a blank, its values
//   tavp.x 1a2b                 (integers in decimal, words in hexadecimal, binary64 numbers
//   tavp.floats 1.5 -2 0 0      in the shortest text that reads back exactly, texts as the
//   ...                         hexadecimal codes of their bytes, "-" for an empty text)
//   end 5d41402a                the CRC-32 of every byte before this line, in hexadecimal
//
// Invariants:
// - A writer's text always ends with the end line; a reader accepts a text only when its end
//   line is the last line and its checksum matches, so a cut or altered file is never taken.
// - Keys are made of a-z, 0-9, "." and "_"; each section prefixes its keys with its name
//   ("shell.", the program's name and "."). A reader ignores keys it does not know, and its
//   getters fail (returning false, leaving nothing changed) for a key that is missing or has
//   the wrong number of values or a value outside the range asked for.
// - A version above kStateFormatVersion is refused as newer; the version rises whenever a key
//   changes its meaning or a new key becomes required.
//
// Each calculator adds its section as one file of its own (programmer/state_section.* for
// tavp): a writer that puts every item of its state, and a reader that gets every item into a
// copy of the state and replaces the state only when all of them were there and in range.
// The program hands the two to the store as a StateSection.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr int kStateFormatVersion = 1;

struct StateWriter {
  std::string text;
};

// Starts a text with the header line for the program.
void beginState(StateWriter& w, std::string_view programName);
void putInt(StateWriter& w, std::string_view key, int64_t value);
void putInts(StateWriter& w, std::string_view key, std::span<const int64_t> values);
void putBool(StateWriter& w, std::string_view key, bool value);
void putBools(StateWriter& w, std::string_view key, std::span<const bool> values);
void putWords(StateWriter& w, std::string_view key, std::span<const uint64_t> values);
void putNumbers(StateWriter& w, std::string_view key, std::span<const double> values);
// The bytes of a NUL-terminated text.
void putText(StateWriter& w, std::string_view key, std::string_view text);
// Appends the end line; the text is then complete.
void finishState(StateWriter& w);

enum class StateError { none, notStateFile, newerFormat, otherProgram, damaged };

// Why a text was refused, for the message that names the file.
const char* stateErrorText(StateError error);

struct StateReader {
  struct Entry {
    std::string_view key;
    std::string_view values;
  };
  std::vector<Entry> entries;    // views into the text handed to openState
  std::string_view programName;  // the program the header names
  int version = 0;
};

// Checks the header, the program and the end line and indexes the value lines; the text must
// outlive the reader.
StateError openState(StateReader& r, std::string_view text, std::string_view programName);

bool getInt(const StateReader& r, std::string_view key, int64_t min, int64_t max, int& out);
bool getInts(const StateReader& r, std::string_view key, int64_t min, int64_t max,
             std::span<int> out);
bool getBool(const StateReader& r, std::string_view key, bool& out);
bool getBools(const StateReader& r, std::string_view key, std::span<bool> out);
bool getWords(const StateReader& r, std::string_view key, std::span<uint64_t> out);
bool getNumbers(const StateReader& r, std::string_view key, std::span<double> out);
// A text of at most capacity - 1 bytes, without NUL bytes, stored NUL-terminated.
bool getText(const StateReader& r, std::string_view key, char* out, size_t capacity);

// What a program keeps besides the shell's own items: its calculator's section.
struct StateSection {
  std::function<void(StateWriter&)> write;
  // False when an item is missing or out of range; the calculator is then left as it was.
  std::function<bool(const StateReader&)> read;
};

uint32_t stateChecksum(std::string_view bytes);

}  // namespace shell
