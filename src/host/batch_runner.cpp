#include "host/batch_runner.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "host/cp437.h"
#include "platform/bios_keyboard.h"
#include "platform/event_pump.h"
#include "shell/face.h"
#include "shell/tape.h"

namespace host {
namespace {

constexpr int kDryWaitLimit = 1000;

void report(const BatchRun& run, const char* message) {
  std::fflush(run.out);
  std::fprintf(run.err, "%.*s: %s\n", static_cast<int>(run.programName.size()),
               run.programName.data(), message);
}

// Types the script's keys into the machine whenever the calculator waits for one.
class BatchSource : public platform::EventSource {
 public:
  BatchSource(shell::Shell& shell, const BatchKeys& keys, const BatchRun& run)
      : shell_(shell), keys_(keys), run_(run) {}

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    switch (what) {
      case platform::WaitFor::time:
        platform::deliverTick(pc);
        return true;
      case platform::WaitFor::poll:
        if (shell_.running && ++runningPolls_ > run_.runLimit) stopProgram(pc);
        return true;
      case platform::WaitFor::input:
        runningPolls_ = 0;
        if (status_ == kBatchDone && next_ < keys_.keys.size())
          return type(pc, keys_.keys[next_++]);
        return endSession(pc);
    }
    return false;
  }

  // Nothing more of the script is to run: all of it typed, or the run given up.
  bool finished() const { return status_ != kBatchDone || next_ == keys_.keys.size(); }
  size_t keysTyped() const { return next_; }
  int status() const { return status_; }

 private:
  bool type(platform::Pc& pc, const BatchKey& key) {
    if (key.raw) return platform::putKeystroke(pc.machine, key.rawWord) || true;
    platform::deliverScanCodes(pc, key.codes.view());
    return true;
  }

  // A program still running at the limit is stopped as a user stops one, by a key (Esc, which
  // then ends the session); the rest of the script does not run.
  void stopProgram(platform::Pc& pc) {
    runningPolls_ = 0;
    if (status_ == kBatchDone) {
      status_ = kBatchStillRunning;
      report(run_, "program still running");
    }
    platform::deliverScanCodes(pc, platform::usKeyboard::keystroke(platform::PcKey::esc).view());
  }

  // Esc closes a window or is OFF. Program-entry mode records Esc and Z as steps, so it is
  // left first with the P/R key; Z follows Esc for what holds Esc. A session that takes none
  // of these is given up: nothing more arrives.
  bool endSession(platform::Pc& pc) {
    if (++dryWaits_ > kDryWaitLimit) {
      if (status_ == kBatchDone) {
        status_ = kBatchStillRunning;
        report(run_, "the session did not end after the script");
      }
      return false;
    }
    if (shell_.programEntry) {
      if (const auto leave = recordKeystrokes(shell_.calculator.keyTable, "P/R")) {
        platform::deliverScanCodes(pc, leave->view());
        return true;
      }
    }
    const auto key = (dryWaits_ % 2 == 1) ? platform::usKeyboard::keystroke(platform::PcKey::esc)
                                          : *platform::usKeyboard::character('z');
    platform::deliverScanCodes(pc, key.view());
    return true;
  }

  shell::Shell& shell_;
  const BatchKeys& keys_;
  const BatchRun& run_;
  size_t next_ = 0;
  long long runningPolls_ = 0;
  int dryWaits_ = 0;
  int status_ = kBatchDone;
};

// Turns the tape's CP437 bytes, lines ended CR LF, into UTF-8 lines ended "\n".
struct TapePrinter {
  std::FILE* out;

  static void take(void* context, uint8_t ch) {
    auto& printer = *static_cast<TapePrinter*>(context);
    if (ch == '\r') return;
    if (ch == '\n') {
      std::fputc('\n', printer.out);
      return;
    }
    const std::string_view glyph = cp437Utf8(ch);
    std::fwrite(glyph.data(), 1, glyph.size(), printer.out);
  }
};

void printFace(shell::Shell& shell, std::FILE* out) {
  const shell::ScreenImage face = shell::faceImage(shell.face);
  for (int row = 0; row < face.rows; ++row) {
    std::string line;
    for (int col = 0; col < face.columns; ++col)
      line += static_cast<char>(face.data[row * face.columns + col]);
    line.erase(line.find_last_not_of(' ') + 1);
    std::fputs((cp437ToUtf8(line) + "\n").c_str(), out);
  }
}

int unknownKey(const BatchKeys& keys, const BatchRun& run) {
  std::fprintf(run.err, "%.*s: line %d: unknown key '%s'\n",
               static_cast<int>(run.programName.size()), run.programName.data(), keys.error.line,
               keys.error.token.c_str());
  return kBatchBadScript;
}

bool readScript(const std::string& file, std::string& text) {
  if (file.empty() || file == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    text = all.str();
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int runBatchText(platform::Pc& pc, shell::Shell& shell, std::string_view script,
                 const std::function<void()>& session, const BatchRun& run) {
  const BatchKeys keys = resolveBatchKeys(parseBatchScript(script), shell.calculator.keyTable);
  if (!keys.ok) return unknownKey(keys, run);

  BatchSource source(shell, keys, run);
  TapePrinter printer{run.out};
  pc.setEventSource(&source);
  shell.tape.listener = &TapePrinter::take;
  shell.tape.listenerContext = &printer;
  // A session that takes no key (the screen could not be taken) would not end the script.
  for (size_t typed = 0;; typed = source.keysTyped()) {
    session();
    if (source.finished() || source.keysTyped() == typed) break;
  }
  shell.tape.listener = nullptr;
  pc.setEventSource(nullptr);
  if (source.status() != kBatchDone) return source.status();
  if (run.screen) printFace(shell, run.out);
  std::fflush(run.out);
  return kBatchDone;
}

int runBatch(platform::Pc& pc, shell::Shell& shell, const std::string& scriptFile,
             const std::function<void()>& session, const BatchRun& run) {
  std::string text;
  if (!readScript(scriptFile, text)) {
    std::fprintf(run.err, "%.*s: cannot read the key script '%s'\n",
                 static_cast<int>(run.programName.size()), run.programName.data(),
                 scriptFile.c_str());
    return kBatchBadScript;
  }
  return runBatchText(pc, shell, text, session, run);
}

}  // namespace host
