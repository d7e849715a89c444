// The stand-in disk BIOS: present for programs that hook and chain INT 13h, with the status
// byte of the BIOS data area.
#include <gtest/gtest.h>

#include "platform/bios_data_area.h"
#include "platform/bios_disk.h"
#include "platform/pc.h"

namespace platform {
namespace {

TEST(DiskBios, ResetSucceedsOtherCommandsFailAndTheStatusTellsTheLast) {
  Pc pc;
  struct Call {
    const char* id;
    uint16_t ax;
    bool carry;
    uint8_t ah;
  } calls[] = {
      {"disk-1", 0x0000, false, 0x00},            // reset
      {"disk-2", 0x0201, true, kDiskBadCommand},  // read a sector: no sectors here
      {"disk-3", 0x0100, true, kDiskBadCommand},  // status of the failed read
      {"disk-4", 0x0000, false, 0x00},           {"disk-5", 0x0100, false, 0x00},
  };
  for (const Call& c : calls) {
    Regs r;
    r.ax = c.ax;
    pc.machine.intr(0x13, r);
    EXPECT_EQ(r.carry, c.carry) << c.id;
    EXPECT_EQ(r.ah(), c.ah) << c.id;
    EXPECT_EQ(pc.machine.read8(bda::kSegment, kDiskStatus), c.ah) << c.id;
  }
}

}  // namespace
}  // namespace platform
