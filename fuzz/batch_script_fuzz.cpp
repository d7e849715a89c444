// libFuzzer target: any text as a batch script is read and checked against the programmer's
// key records without a fault; a script that passes the check names only keys that exist, and
// a failed check names a line of the script and runs nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/batch_keys.h"
#include "programmer/key_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript script = host::parseBatchScript(text);
  const host::BatchKeys keys = host::resolveBatchKeys(script, programmer::kKeyRecords);
  if (keys.ok) {
    for (const host::BatchKey& key : keys.keys)
      if (!key.raw && key.codes.count == 0) std::abort();
    return 0;
  }
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (!keys.keys.empty() || keys.error.line < 1 || keys.error.line > lines) std::abort();
  return 0;
}
