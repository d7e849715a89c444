/*
 * Links a child process on a pseudo-terminal with a DOS program's keyboard reads. What the child
 * writes goes through pumpHostedOutput to the mode scanner and the pane, and the pane's replies go
 * back to the child. In the other direction runApplication reads characters through INT 21h, and
 * applicationRead turns them into the bytes to pass on. Scanner state, queued keys and endStatus
 * live in HostedApp, so a sequence or key left half done is carried on by the next call.
 */
#include "host/hosted_app.h"

#include <array>
#include <cstring>

#include "platform/bios_data_area.h"

namespace host {
namespace {

constexpr char kEsc = '\x1b';
// Caps a parameter so that the next multiplication by ten cannot overflow an int: at most 65536 *
// 10 + 9 = 655369. A capped value matches no mode number.
constexpr int kMaxParam = 1 << 16;

// ---- modes ----

using ModeFlag = bool InputModes::*;

struct PrivateMode {
  int number;
  ModeFlag flag;
};

constexpr PrivateMode kPrivateModes[] = {
    {1, &InputModes::cursorKeys},     {66, &InputModes::keypad},
    {1000, &InputModes::mouseClicks}, {1002, &InputModes::mouseDrags},
    {1003, &InputModes::mouseMotion}, {1004, &InputModes::focusReports},
    {1005, &InputModes::mouseUtf8},   {1006, &InputModes::mouseSgr},
    {1015, &InputModes::mouseUrxvt},  {2004, &InputModes::bracketedPaste},
};

void setPrivateMode(InputModes& modes, int number, bool on) {
  for (const PrivateMode& mode : kPrivateModes)
    if (mode.number == number) modes.*mode.flag = on;
}

void startCsi(ModeScanner& s) {
  s.state = ModeScanner::State::csi;
  s.privateMode = false;
  s.intermediate = false;
  s.param = 0;
  s.paramCount = 0;
}

// Stores a parameter and starts the next at 0. Past the sixteenth, values are dropped but param is
// still reset, so digits do not run together.
void endParam(ModeScanner& s) {
  if (s.paramCount < static_cast<int>(s.params.size())) s.params[s.paramCount++] = s.param;
  s.param = 0;
}

// The last parameter has no ';' after it, so it is stored here. ESC [ ? 1 ; 2004 h leaves params 1
// and 2004 and turns on cursorKeys and bracketedPaste.
void finishCsi(ModeScanner& s, char final) {
  endParam(s);
  s.state = ModeScanner::State::ground;
  if (s.privateMode && !s.intermediate && (final == 'h' || final == 'l')) {
    for (int i = 0; i < s.paramCount; ++i) setPrivateMode(s.modes, s.params[i], final == 'h');
    return;
  }
  if (!s.privateMode && s.intermediate && final == 'p') {  // DECSTR, the soft reset
    s.modes.cursorKeys = false;
    s.modes.keypad = false;
  }
}

void escapeByte(ModeScanner& s, char c) {
  // Ground is the default outcome; only '[' and a repeated ESC replace it, so an unknown escape
  // ends after one byte.
  s.state = ModeScanner::State::ground;
  switch (c) {
    case '[':
      return startCsi(s);
    case '=':
      s.modes.keypad = true;
      return;
    case '>':
      s.modes.keypad = false;
      return;
    case 'c':  // RIS, the full reset
      s.modes = {};
      return;
    case kEsc:
      s.state = ModeScanner::State::escape;
      return;
    default:
      return;
  }
}

void csiByte(ModeScanner& s, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c >= '0' && c <= '9') {
    s.param = std::min(s.param * 10 + (c - '0'), kMaxParam);
  } else if (c == ';') {
    endParam(s);
  } else if (c == '?' && s.paramCount == 0 && s.param == 0) {
    s.privateMode = true;
  } else if (u >= 0x20 && u <= 0x2F) {
    s.intermediate = true;
  } else if (u >= 0x40 && u <= 0x7E) {
    finishCsi(s, c);
  } else if (c == kEsc) {
    s.state = ModeScanner::State::escape;
  }
}

void appendMode(std::string& out, int number, bool on) {
  out += "\x1b[?";
  out += std::to_string(number);
  out += on ? 'h' : 'l';
}

// ---- output and input ----

constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

void TypedKeys::typed(std::string_view bytes, int keystrokes) {
  // An entry with keystrokes but no bytes is kept: dropping it would pair later reads with the
  // wrong entry.
  if (bytes.empty() && keystrokes == 0) return;
  entries_.push_back({std::string(bytes), keystrokes});
}

// The first keystroke of an entry takes all its bytes. With three bytes and two keystrokes, the
// first read appends the three bytes and leaves a count of 1; the second appends nothing of the
// entry and removes it.
void TypedKeys::keystrokeRead(std::string& out) {
  takeReady(out);
  if (entries_.empty()) return;
  Entry& entry = entries_.front();
  out += entry.bytes;
  entry.bytes.clear();
  if (--entry.keystrokes <= 0) entries_.pop_front();
  takeReady(out);
}

void TypedKeys::takeReady(std::string& out) {
  while (!entries_.empty() && entries_.front().keystrokes == 0) {
    out += entries_.front().bytes;
    entries_.pop_front();
  }
}

void scanModes(ModeScanner& s, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (s.state == ModeScanner::State::ground) {
      const void* found = std::memchr(bytes.data() + i, kEsc, bytes.size() - i);
      if (found == nullptr) return;
      i = static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
      s.state = ModeScanner::State::escape;
      continue;
    }
    const char c = bytes[i++];
    if (s.state == ModeScanner::State::escape) {
      escapeByte(s, c);
    } else {
      csiByte(s, c);
    }
  }
}

std::string modeChanges(const InputModes& from, const InputModes& to) {
  std::string out;
  if (from.keypad != to.keypad) out += to.keypad ? "\x1b=" : "\x1b>";
  for (const PrivateMode& mode : kPrivateModes) {
    if (mode.number == 66) continue;  // the keypad went as ESC = / ESC > above
    if (from.*mode.flag != to.*mode.flag) appendMode(out, mode.number, to.*mode.flag);
  }
  return out;
}

PtyError startHostedApp(HostedApp& app, std::vector<std::string> command,
                        std::vector<std::string> environment, const char* terminalType) {
  if (terminalType != nullptr) environment.push_back(std::string("TERM=") + terminalType);
  const PtySize size{app.pane.grid().rows(), app.pane.grid().cols()};
  return app.process.start({std::move(command), std::move(environment), size});
}

// The limit is tested before each read, so the total can pass maxBytes by less than one buffer.
size_t pumpHostedOutput(HostedApp& app, size_t maxBytes) {
  std::array<char, kReadChunk> buffer;
  size_t total = 0;
  while (total < maxBytes && !app.outputEnded) {
    const ReadResult read = app.process.readOutput(buffer);
    if (read.status == ReadStatus::ended) {
      app.outputEnded = true;
      break;
    }
    if (read.status == ReadStatus::wouldBlock) break;
    const std::string_view bytes(buffer.data(), read.bytes);
    scanModes(app.modes, bytes);
    app.pane.feed(bytes);
    total += read.bytes;
  }
  if (!app.pane.replies().empty()) {
    sendToChild(app, app.pane.replies());
    app.pane.clearReplies();
  }
  return total;
}

void sendToChild(HostedApp& app, std::string_view bytes) {
  if (bytes.empty() || !app.process.started()) return;
  app.process.writeInput(bytes);
  app.bytesToChild += bytes.size();
}

bool hostedAppEnded(HostedApp& app) {
  if (!app.endStatus) app.endStatus = app.process.exitStatus();
  return app.endStatus.has_value();
}

// Function 07h gives an extended key in two reads, 0 and then the scan code. For F1 the first read
// sends the typed bytes and sets extendedPending; the second, 3Bh, leaves the buffer head alone,
// clears the flag and sends nothing.
void applicationRead(HostedApp& app, bool fromBuffer, uint8_t character) {
  std::string bytes;
  if (fromBuffer) {
    app.typed.keystrokeRead(bytes);
    app.extendedPending = character == 0;
  } else if (app.extendedPending) {
    app.extendedPending = false;  // DOS's second half of the extended key read before
  } else {
    bytes += static_cast<char>(character);  // fed by the kernel: the export
  }
  sendToChild(app, bytes);
}

namespace {

uint16_t keyboardHead(const platform::Machine& machine) {
  return machine.read16(platform::bda::kSegment, platform::bda::kKeyboardHead);
}

}  // namespace

void popupEndedDuringRead(platform::Machine& machine, HostedApp& app) {
  // Moves the starting point past the pop-up's keys. If the head went from 1Eh to 22h meanwhile,
  // runApplication compares with 22h, and only a further move counts as the application's
  // keystroke.
  app.readStartHead = keyboardHead(machine);
}

void runApplication(platform::Machine& machine, HostedApp& app) {
  while (!app.endStatus) {
    app.readStartHead = keyboardHead(machine);
    platform::Regs r;
    r.ax = 0x0700;
    machine.intr(0x21, r);
    // endStatus can be set while the interrupt waits; the character it then returns is not passed
    // on.
    if (app.endStatus) return;
    applicationRead(app, keyboardHead(machine) != app.readStartHead, r.al());
  }
}

}  // namespace host
