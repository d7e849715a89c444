#include "host/batch_runner.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "host/cp437.h"
#include "platform/bios_keyboard.h"
#include "platform/event_pump.h"
#include "shell/face.h"
#include "shell/screen.h"
#include "shell/tape.h"

namespace host {
namespace {

constexpr int kDryWaitLimit = 1000;

void printError(const BatchRun& run, const std::string& message) {
  std::fflush(run.out);
  std::fprintf(run.err, "%.*s: %s\n", static_cast<int>(run.programName.size()),
               run.programName.data(), message.c_str());
}

// Types the script's keys into the machine whenever the calculator waits for one.
class BatchSource : public platform::EventSource {
 public:
  BatchSource(shell::Shell& shell, BatchKeyStream& keys, const BatchRun& run)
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
        if (status_ == kBatchDone)
          if (BatchKey key; keys_.next(key)) return type(pc, key);
        return endSession(pc);
    }
    return false;
  }

  // Nothing more of the script is to run: all of it typed, or the run given up.
  bool finished() { return status_ != kBatchDone || keys_.done(); }
  size_t keysTyped() const { return typed_; }
  int status() const { return status_; }
  // The screen's rows when the calculator asked for a key after the script's last one.
  const std::vector<std::string>& screenAtEnd() const { return screenAtEnd_; }

 private:
  bool type(platform::Pc& pc, const BatchKey& key) {
    ++typed_;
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
      printError(run_, "program still running");
    }
    platform::deliverScanCodes(pc, platform::usKeyboard::keystroke(platform::PcKey::esc).view());
  }

  void keepScreen(platform::Pc& pc) {
    if (!run_.screen || !screenAtEnd_.empty() || status_ != kBatchDone) return;
    const shell::VideoState& video = shell_.video;
    for (int row = 0; row < shell::kScreenRows; ++row) {
      std::string line;
      for (int col = 0; col < shell::kScreenColumns; ++col) {
        const auto at = static_cast<uint16_t>(video.pageOffset + 2 * (row * video.columns + col));
        line += static_cast<char>(pc.machine.read8(video.videoSegment, at));
      }
      screenAtEnd_.push_back(line);
    }
  }

  // Esc closes a window or is OFF; Z follows Esc for what holds Esc. Program-entry mode
  // records Esc (with no window shown) and Z as steps, so it is left first with the P/R key;
  // should P/R not leave it (a box that reads its own keys took it), Esc follows to close
  // that. A session that takes none of these is given up: nothing more arrives.
  bool endSession(platform::Pc& pc) {
    keepScreen(pc);
    if (++dryWaits_ > kDryWaitLimit) {
      if (status_ == kBatchDone) {
        status_ = kBatchStillRunning;
        printError(run_, "the session did not end after the script");
      }
      return false;
    }
    const shell::WindowState& windows = shell_.windows;
    const bool windowShown = windows.helpShown || windows.tapeShown || windows.commentsShown;
    const bool leave = shell_.programEntry && !windowShown && !leaveTried_;
    leaveTried_ = leave;
    if (leave)
      if (const auto pr = recordKeystrokes(shell_.calculator.keyTable, "P/R")) {
        platform::deliverScanCodes(pc, pr->view());
        return true;
      }
    const auto key = (++offTries_ % 2 == 1) ? platform::usKeyboard::keystroke(platform::PcKey::esc)
                                            : *platform::usKeyboard::character('z');
    platform::deliverScanCodes(pc, key.view());
    return true;
  }

  shell::Shell& shell_;
  BatchKeyStream& keys_;
  const BatchRun& run_;
  size_t typed_ = 0;
  long long runningPolls_ = 0;
  int dryWaits_ = 0;
  int offTries_ = 0;
  bool leaveTried_ = false;  // the last key given was P/R
  int status_ = kBatchDone;
  std::vector<std::string> screenAtEnd_;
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

std::vector<std::string> faceRows(shell::Shell& shell) {
  const shell::ScreenImage face = shell::faceImage(shell.face);
  std::vector<std::string> rows;
  for (int row = 0; row < face.rows; ++row)
    rows.emplace_back(reinterpret_cast<const char*>(face.data + row * face.columns),
                      static_cast<size_t>(face.columns));
  return rows;
}

void printScreen(const std::vector<std::string>& rows, std::FILE* out) {
  for (std::string line : rows) {
    line.erase(line.find_last_not_of(' ') + 1);
    std::fputs((cp437ToUtf8(line) + "\n").c_str(), out);
  }
}

int unknownKey(const ScriptToken& token, const shell::KeyRecord* records, const BatchRun& run) {
  std::string message =
      "line " + std::to_string(token.line) + ": unknown key '" + quotedForMessage(token.raw) + "'";
  if (token.kind == TokenKind::word)
    if (const std::string names = suggestedNames(token.text, records); !names.empty())
      message += " (did you mean " + names + "?)";
  printError(run, message);
  return kBatchBadScript;
}

// "16 MiB", "64 KiB", "1000 bytes".
std::string sizeText(size_t bytes) {
  constexpr size_t kKiB = 1024, kMiB = 1024 * 1024;
  if (bytes != 0 && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes != 0 && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

enum class ReadResult { read, unreadable, tooLarge };

// At most limit bytes of the stream; one byte more tells that the script is too large, and
// nothing beyond it is read.
ReadResult readAtMost(std::FILE* in, size_t limit, std::string& text) {
  constexpr size_t kChunk = 64 * 1024;
  for (;;) {
    const size_t before = text.size();
    const size_t room = text.capacity() - before;  // reserved for a file of known size
    const size_t want = std::min(room > 0 ? room : kChunk, limit + 1 - before);
    text.resize(before + want);
    const size_t got = std::fread(text.data() + before, 1, want, in);
    text.resize(before + got);
    if (text.size() > limit) return ReadResult::tooLarge;
    if (got < want) return std::ferror(in) ? ReadResult::unreadable : ReadResult::read;
  }
}

ReadResult readScript(const std::string& file, size_t limit, std::string& text) {
  if (file.empty() || file == "-") return readAtMost(stdin, limit, text);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return ReadResult::unreadable;
  struct stat info {};
  if (::fstat(fileno(in), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<unsigned long long>(info.st_size) <= limit)
    text.reserve(static_cast<size_t>(info.st_size) + 1);
  const ReadResult result = readAtMost(in, limit, text);
  std::fclose(in);
  return result;
}

}  // namespace

int runBatchText(platform::Pc& pc, shell::Shell& shell, std::string_view script,
                 const std::function<void()>& session, const BatchRun& run) {
  const shell::KeyRecord* records = shell.calculator.keyTable;
  const ScriptCheck check = checkBatchScript(script, records);
  if (!check.ok) return unknownKey(check.bad, records, run);

  BatchKeyStream keys(script, records);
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
  if (run.screen)
    printScreen(source.screenAtEnd().empty() ? faceRows(shell) : source.screenAtEnd(), run.out);
  std::fflush(run.out);
  return kBatchDone;
}

int runBatch(platform::Pc& pc, shell::Shell& shell, const std::string& scriptFile,
             const std::function<void()>& session, const BatchRun& run) {
  std::string text;
  switch (readScript(scriptFile, run.scriptLimit, text)) {
    case ReadResult::read:
      return runBatchText(pc, shell, text, session, run);
    case ReadResult::unreadable:
      printError(run, "cannot read the key script '" + quotedForMessage(scriptFile) + "'");
      return kBatchBadScript;
    case ReadResult::tooLarge:
      printError(run, "script too large (limit " + sizeText(run.scriptLimit) + ")");
      return kBatchBadScript;
  }
  return kBatchBadScript;
}

}  // namespace host
