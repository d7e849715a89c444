#pragma once
// The tokens of a batch script turned into the keystrokes they stand for. A token is tried,
// in this order, as: <NAME> (one PC key), <c> (one printable character, typed as on a US
// keyboard), <XXXXh> (a raw keyboard-service word); "text" (its characters typed one after
// the other); the name of one of the calculator's key records (its key, with the prefix key
// X or C before it when it is an upper or lower function; names in UTF-8 as the screen
// shows them; a name written in another case stands for the one record it matches when no
// record has it exactly); a token of digits and "." (typed on the calculator's digit keys
// and its point key).
//
// Invariants:
// - The keys are produced one at a time from the script's text: a script costs its own
//   bytes, however many keys it types.
// - A script is run only after checkBatchScript passed it whole, so a BatchKeyStream never
//   meets a token that names no key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/batch_script.h"
#include "platform/us_keyboard.h"
#include "shell/key_word.h"

namespace host {

struct BatchKey {
  platform::ScanCodes codes;  // typed through the keyboard controller
  bool raw = false;           // true: rawWord goes straight into the keyboard buffer
  uint16_t rawWord = 0;
};

// The keystrokes of one token, produced on demand.
struct TokenKeys {
  enum class Kind { none, one, characters, digits };
  Kind kind = Kind::none;
  BatchKey key;           // Kind::one
  std::string_view text;  // Kind::characters (typed as such), Kind::digits (record names)
  const shell::KeyRecord* records = nullptr;

  size_t count() const;
  BatchKey at(size_t i) const;  // i < count()
};

// records: the calculator's key records, ended by a record with key 0. Kind::none when the
// token names no key.
TokenKeys resolveToken(const ScriptToken& token, const shell::KeyRecord* records);

// The keystrokes of the record with this name (CP437), with its prefix key; none when no
// record has the name, in its case or (the only one that matches) in another.
std::optional<platform::ScanCodes> recordKeystrokes(const shell::KeyRecord* records,
                                                    std::string_view name);

struct ScriptCheck {
  bool ok = true;
  ScriptToken bad;  // the first token that names no key
  size_t keys = 0;  // keystrokes of the script when ok
};

ScriptCheck checkBatchScript(std::string_view script, const shell::KeyRecord* records);

// The records' names nearest to an unknown word (UTF-8), in quotes and listed as a sentence
// lists them ("'a', 'b' or 'c'"): those fewest edits away, at most three, in the records'
// order; empty when no name is close.
std::string suggestedNames(std::string_view word, const shell::KeyRecord* records);

// The keys of a checked script, one after the other.
class BatchKeyStream {
 public:
  BatchKeyStream(std::string_view script, const shell::KeyRecord* records);
  bool next(BatchKey& key);  // false after the last key
  bool done();               // no key is left

 private:
  bool fill();

  ScriptReader reader_;
  const shell::KeyRecord* records_;
  TokenKeys token_;
  size_t index_ = 0;
};

}  // namespace host
