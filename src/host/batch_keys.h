#pragma once
// The tokens of a batch script turned into the keystrokes they stand for, all of them
// checked before any key runs. A token is tried, in this order, as: <NAME> (one PC key),
// <c> (one printable character, typed as on a US keyboard), <XXXXh> (a raw keyboard-service
// word); "text" (its characters typed one after the other); the name of one of the
// calculator's key records (its key, with the prefix key X or C before it when it is an
// upper or lower function; names in UTF-8 as the screen shows them); a token of digits and
// "." (typed on the calculator's digit keys and its point key).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/batch_script.h"
#include "platform/us_keyboard.h"
#include "shell/key_word.h"

namespace host {

struct BatchKey {
  platform::ScanCodes codes;  // typed through the keyboard controller
  bool raw = false;           // true: rawWord goes straight into the keyboard buffer
  uint16_t rawWord = 0;
};

struct BatchKeys {
  std::vector<BatchKey> keys;
  bool ok = true;
  ScriptError error;  // the first token that names no key
};

// The keystrokes of the record with this name (CP437), with its prefix key; none when no
// record has the name.
std::optional<platform::ScanCodes> recordKeystrokes(const shell::KeyRecord* records,
                                                    std::string_view name);

// records: the calculator's key records, ended by a record with key 0.
BatchKeys resolveBatchKeys(const ParsedScript& script, const shell::KeyRecord* records);

}  // namespace host
