#pragma once
// Kept-state texts altered for the tests of the calculators' state sections: one item's line
// replaced and the end line written anew, so that a reader refuses the text for that item
// alone and never for its checksum.
#include <string>

#include "shell/state_file.h"

namespace support {

// text with the line of item key replaced by line, sealed with a fresh end line.
inline std::string withLineReplaced(const std::string& text, const std::string& key,
                                    const std::string& line) {
  const size_t start = text.find("\n" + key + " ") + 1;
  const size_t end = text.find('\n', start);
  std::string body = text.substr(0, start) + line + text.substr(end);
  body.resize(body.rfind("end "));
  shell::StateWriter w{body};
  shell::finishState(w);
  return w.text;
}

}  // namespace support
