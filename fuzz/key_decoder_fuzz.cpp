// libFuzzer target: any byte run through the terminal input decoder, in both protocol modes
// and with and without the escape timeout, must be consumed completely without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  host::KeyDecoder decoder;
  decoder.kittyEvents = (data[0] & 1) != 0;
  const bool timedOut = (data[0] & 2) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    host::DecodedInput d = host::decodeInput(decoder, rest, timedOut ? 100 : 0, 100);
    if (d.result == host::DecodeResult::partial) {
      if (d.consumed != 0) std::abort();
      d = host::decodeInput(decoder, rest, 100, 100);
    }
    if (d.result == host::DecodeResult::partial || d.consumed == 0 || d.consumed > rest.size())
      std::abort();
    if (d.result == host::DecodeResult::complete && !d.isMouse && d.scanCodes.count == 0)
      std::abort();
    rest.remove_prefix(d.consumed);
  }
  return 0;
}
