#pragma once
// Batch mode: a key script run headless through the calculator's real path. Each key enters
// the machine's keyboard as a keystroke (or, for a raw word, the keyboard buffer), nextKey
// and the calculator read it as typed, the Face is drawn into video memory and the tape
// records every step; the tape's lines go to standard output, decoded from CP437 to UTF-8
// and ended with "\n". Nothing waits: time waits get their ticks at once.
//
// Invariants:
// - The script is read up to BatchRun::scriptLimit bytes; a longer one is refused unread
//   beyond the limit and runs nothing.
// - The whole script is checked before any key runs; an unknown token runs nothing.
// - Script keys are typed only when the calculator waits for a key, never into a running
//   program's look at the keyboard, so a program started by the script runs until it stops.
// - When the script has ended the session ends as by OFF (Esc, and OFF's Z key should a
//   window hold Esc; program-entry mode is left first with P/R); a session that ends while keys
//   remain is popped up again for them.
// - The screen printed with `screen` is the one that stood when the calculator asked for a
//   key after the script's last one (before the keys that end the session); when the script's
//   own last key ended the session, the Face as that session left it.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "host/batch_keys.h"
#include "platform/pc.h"
#include "shell/shell.h"

namespace host {

inline constexpr long long kBatchRunLimit = 10'000'000;        // keys of a program still running
inline constexpr size_t kBatchScriptLimit = 16 * 1024 * 1024;  // bytes of a script

struct BatchRun {
  std::string_view programName;  // "tavp", for messages
  bool screen = false;           // print the final screen after the tape
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  long long runLimit = kBatchRunLimit;  // keyboard looks of a running program before it is stopped
  size_t scriptLimit = kBatchScriptLimit;
};

// Exit statuses of a batch run.
inline constexpr int kBatchDone = 0;
inline constexpr int kBatchBadScript = 2;     // unreadable, or a token that names no key
inline constexpr int kBatchStillRunning = 3;  // a program still ran after runLimit looks

// Reads the script (a file name; empty or "-": standard input), checks it and runs it.
// Returns the exit status: kBatchDone, kBatchBadScript or kBatchStillRunning (the program is
// stopped by a key, the session ended, nothing after it run). Never ends the process.
int runBatch(platform::Pc& pc, shell::Shell& shell, const std::string& scriptFile,
             const std::function<void()>& session, const BatchRun& run);

// The same for a script already in memory.
int runBatchText(platform::Pc& pc, shell::Shell& shell, std::string_view script,
                 const std::function<void()>& session, const BatchRun& run);

}  // namespace host
