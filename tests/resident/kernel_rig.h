#pragma once
// A stand-in PC with the resident kernel installed over its BIOS and DOS, a scripted timeline
// for what arrives while the machine waits, and a fake pop-up session that records when and
// how it ran and then does whatever the test gives it. The test itself plays the
// application that owns the PC after the program went resident. When the timeline has run
// dry a wait gets nothing (the BIOS key wait then answers Esc), so nothing unscripted comes in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios_data_area.h"
#include "platform/bios_timer.h"
#include "platform/dos.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "resident/resident_kernel.h"
#include "shell/screen.h"

namespace kernel_rig {

using platform::FarAddress;
using platform::Machine;
using platform::PcKey;
using platform::Regs;
using platform::ScanCodes;
namespace kbd = platform::usKeyboard;

inline constexpr uint16_t kCheckWord = 0x033C;
inline constexpr uint16_t kInstalledReply = 0x5345;
inline constexpr uint8_t kScanP = 0x19;
inline constexpr uint8_t kAltLeftShift = 10;

// Where the application keeps its buffers, PSP and DTA (apart from the resident program's).
inline constexpr uint16_t kAppSegment = 0x3000;
inline constexpr uint16_t kAppPsp = 0x2000;
inline constexpr FarAddress kAppDta = {kAppSegment, 0x0F00};

inline ScanCodes hotkey(std::initializer_list<PcKey> held = {PcKey::alt, PcKey::leftShift},
                        char letter = 'p') {
  return kbd::withHeld(held, *kbd::character(letter));
}

inline ScanCodes typed(char c) {
  return *kbd::character(c);
}

struct PopupRecord {
  uint32_t tick;    // BIOS tick count when the session started
  uint16_t status;  // the kernel's status word then
  uint8_t inDos;
};

struct KernelRig {
  explicit KernelRig(platform::PcConfig config = {})
      : pc(config), source({.whenDry = platform::ScriptedSource::WhenDry::exhausted}) {
    pc.setEventSource(&source);
    pc.dos.config.output = [this](std::string_view s) { dosOutput += s; };
  }

  int install(uint8_t mask = kAltLeftShift, uint16_t paragraphs = 0) {
    resident::ResidentParams params;
    params.hotkeyMask = mask;
    params.hotkeyScan = kScanP;
    params.paragraphs = paragraphs;
    params.checkWord = kCheckWord;
    params.replyWord = kInstalledReply;
    params.video = &video;
    params.popupEntry = [this](Machine& m) {
      popups.push_back({platform::tickCount(m), kernel.status, inDos()});
      if (session) session(m);
    };
    return resident::installResident(pc.machine, kernel, params);
  }

  // The application becomes the current process with a DTA of its own.
  void startApplication() {
    Regs psp;
    psp.bx = kAppPsp;
    dos(0x5000, psp);
    Regs dta;
    dta.ds = kAppDta.segment;
    dta.dx = kAppDta.offset;
    dos(0x1A00, dta);
  }

  Regs dos(uint16_t ax, Regs r = {}) {
    r.ax = ax;
    pc.machine.intr(0x21, r);
    return r;
  }
  Regs keyboard(uint16_t ax, Regs r = {}) {
    r.ax = ax;
    pc.machine.intr(0x16, r);
    return r;
  }
  uint16_t readKey() { return keyboard(0x0000).ax; }

  // DOS's buffered console input (0Ah) into the application's buffer; returns the text typed.
  std::string bufferedInput(Regs r = {}) {
    Machine& m = pc.machine;
    m.write8(kAppSegment, 0, 40);
    r.ds = kAppSegment;
    r.dx = 0;
    lastInputRegs = dos(0x0A00, r);
    std::string text;
    const uint8_t count = m.read8(kAppSegment, 1);
    for (uint8_t i = 0; i < count; ++i)
      text += static_cast<char>(m.read8(kAppSegment, static_cast<uint16_t>(2 + i)));
    return text;
  }

  FarAddress vector(uint8_t n) const { return pc.machine.vector(n); }
  uint8_t inDos() const {
    return pc.machine.read8(platform::kDosSegment, platform::kDosInDosOffset);
  }
  bool biosBufferEmpty() const {
    const Machine& m = pc.machine;
    return m.read16(platform::bda::kSegment, platform::bda::kKeyboardHead) ==
           m.read16(platform::bda::kSegment, platform::bda::kKeyboardTail);
  }

  // An interrupt handler of the test's own (installed before the kernel, or by the
  // application), counting its calls.
  FarAddress counter(int& calls) {
    return pc.machine.registerHandler([&calls](Machine&, Regs&) { ++calls; });
  }

  platform::Pc pc;
  platform::ScriptedSource source;
  shell::VideoState video;
  resident::ResidentKernel kernel;
  std::vector<PopupRecord> popups;
  std::function<void(Machine&)> session;
  std::string dosOutput;
  Regs lastInputRegs;
};

}  // namespace kernel_rig
