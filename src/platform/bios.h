#pragma once
// The stand-in BIOS as a whole: installs every BIOS service and sets the BIOS data area as
// the power-on self test leaves it. The equipment word (INT 11h, 0040:0010) reports one
// diskette drive, one printer and the initial display in bits 4-5 (10b 80x25 colour on CGA,
// 11b monochrome on MDA and Hercules).
#include "platform/machine.h"
#include "platform/pc.h"

namespace platform {

void installBios(Machine& machine, PcDevices& devices, const PcConfig& config);

}  // namespace platform
