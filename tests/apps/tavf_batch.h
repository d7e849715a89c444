#pragma once
// The built tavf run in batch mode as a script user runs it: in a working directory of its
// own, the key script on standard input, standard output and standard error captured, the
// exit status kept. The result is read with the helpers of batch_run.h.
#include <cstdlib>
#include <string>
#include <string_view>

#include "apps/batch_run.h"

namespace apps::testing {

inline const std::string kTavf = TAVRO_BINARY_DIR "/src/apps/tavf";

// tavf --batch --screen (and the options) with the script, run in dir.
inline BatchResult runTavf(const fs::path& dir, std::string_view script,
                           std::string_view options = "") {
  TempDirectory io;
  const fs::path in = io.file("script"), out = io.file("out"), err = io.file("err");
  writeFile(in, script);
  const std::string command = "cd '" + dir.string() + "' && '" + kTavf + "' --batch --screen " +
                              std::string(options) + " < '" + in.string() + "' > '" + out.string() +
                              "' 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  BatchResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = fileBytes(out);
  result.err = fileBytes(err);
  return result;
}

}  // namespace apps::testing
