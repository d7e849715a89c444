/*
 * Answers INT 13h from a single status byte, which each call rewrites and mirrors in AH and carry.
 */
#include "platform/bios_disk.h"

#include "platform/bios_data_area.h"

namespace platform {
namespace {

void diskService(Machine& m, Regs& r) {
  uint8_t status = kDiskBadCommand;
  switch (r.ah()) {
    case 0x00:
      status = 0;
      break;
    case 0x01:
      // After a failed call this reads 01h, so the query itself returns with carry set.
      status = m.read8(bda::kSegment, kDiskStatus);
      r.setAl(status);
      break;
  }
  m.write8(bda::kSegment, kDiskStatus, status);
  r.setAh(status);
  r.carry = status != 0;
}

}  // namespace

void installDiskBios(Machine& machine) {
  machine.write8(bda::kSegment, kDiskStatus, 0);
  machine.setVector(0x13, machine.registerHandler(diskService));
}

}  // namespace platform
