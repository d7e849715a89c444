// Fuzz target: any text as a batch script is read and checked against the programmer's key
// records without a fault. A script that passes the check gives exactly the keys the check
// counted, each of them a keystroke; a failed check names a line of the script, and the
// message text made of the bad token holds no terminal control.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/batch_keys.h"
#include "programmer/key_records.h"

namespace {

void checkMessageText(std::string_view shown) {
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<uint8_t>(shown[i]);
    if (byte < 0x20 || byte == 0x7F) std::abort();
    // C1 controls in UTF-8 (C2 80 .. C2 9F) are escaped too.
    if (byte == 0xC2 && i + 1 < shown.size() && static_cast<uint8_t>(shown[i + 1]) < 0xA0)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const shell::KeyRecord* records = programmer::kKeyRecords;
  const host::ScriptCheck check = host::checkBatchScript(text, records);
  if (check.ok) {
    size_t keys = 0;
    host::BatchKeyStream stream(text, records);
    for (host::BatchKey key; stream.next(key); ++keys)
      if (!key.raw && key.codes.count == 0) std::abort();
    if (keys != check.keys) std::abort();
    return 0;
  }
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (check.bad.line < 1 || check.bad.line > lines) std::abort();
  checkMessageText(host::quotedForMessage(check.bad.raw));
  checkMessageText(host::suggestedNames(check.bad.text, records));
  return 0;
}
