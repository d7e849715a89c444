/*
 * Builds the power-on state of the BIOS in guest memory: it stores the equipment word, sets the
 * vectors answered here and then calls the timer, keyboard, disk and video installers.
 */
#include "platform/bios.h"

#include "platform/bios_data_area.h"
#include "platform/bios_disk.h"
#include "platform/bios_keyboard.h"
#include "platform/bios_timer.h"
#include "platform/bios_video.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

constexpr uint16_t kOneDiskette = 0x0001;
constexpr uint16_t kOnePrinter = 0x4000;
constexpr uint16_t kColour80Display = 0x0020;
constexpr uint16_t kMonochromeDisplay = 0x0030;

// CGA gives 4021h, the other adapters 4031h.
uint16_t equipmentWord(const PcConfig& config) {
  const uint16_t display =
      config.video == VideoAdapterKind::cga ? kColour80Display : kMonochromeDisplay;
  return static_cast<uint16_t>(kOneDiskette | kOnePrinter | display);
}

}  // namespace

void installBios(Machine& machine, PcDevices& devices, const PcConfig& config) {
  machine.write16(bda::kSegment, bda::kEquipment, equipmentWord(config));
  machine.setVector(0x11, machine.registerHandler([](Machine& m, Regs& r) {
    // Reading memory on each call lets a program's patch of the word show up in INT 11h.
    r.ax = m.read16(bda::kSegment, bda::kEquipment);
  }));
  // Print screen and Ctrl-Break do nothing until a program hooks them.
  const FarAddress nothing = machine.registerHandler([](Machine&, Regs&) {});
  machine.setVector(0x05, nothing);
  machine.setVector(0x1B, nothing);
  installTimerBios(machine);
  installKeyboardBios(machine);
  installDiskBios(machine);
  // The video handler keeps a reference to devices.video, so devices must outlive its use.
  installVideoBios(machine, devices.video);
}

}  // namespace platform
