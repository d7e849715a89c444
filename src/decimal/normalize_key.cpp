/*
 * Maps the different keys that mean the same thing to one key, trying the digits first and then
 * the calculator's alias table.
 */
#include "decimal/normalize_key.h"

namespace decimal {
namespace {

// The digit 0..9 a key stands for, or -1.
int digitOf(shell::KeyWord key) {
  if (isDigitValue(key)) return key - '0';
  for (int d = 0; d < 10; ++d)
    if (kDigitFaceKeys[d] == key) return d;
  return -1;
}

}  // namespace

NormalizedKey normalizeKey(const Rules& rules, shell::KeyWord key) {
  if (const int d = digitOf(key); d >= 0)
    return {kDigitFaceKeys[d], static_cast<shell::KeyWord>('0' + d)};
  // The table ends at a from of 0, and a match is not looked up again, so an alias must name its
  // final key.
  for (const KeyAlias* alias = rules.aliases; alias->from != 0; ++alias)
    if (alias->from == key) return {alias->to, alias->to};
  return {key, key};
}

shell::KeyWord normalizeShellKey(const Rules& rules, shell::Shell& shell, shell::KeyWord key) {
  const NormalizedKey n = normalizeKey(rules, key);
  shell.keys.lastKey = n.faceKey;
  return n.result;
}

}  // namespace decimal
