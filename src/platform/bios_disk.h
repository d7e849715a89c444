#pragma once
// The disk BIOS (INT 13h) of the stand-in PC. The stand-in DOS keeps its files on the host and
// never reads sectors, so the service only has to be there for programs that hook and chain
// it: reset (00h) succeeds, status (01h) reports the last status, and every other function
// fails with carry set and status 01h (bad command).
//
// Invariants:
// - The status of the last operation is kept in the BIOS data area at 0040:0041, as the BIOS
//   keeps it; AH returns it and the carry flag is set exactly when it is not 0.
#include "platform/machine.h"

namespace platform {

inline constexpr uint16_t kDiskStatus = 0x0041;  // in the BIOS data area
inline constexpr uint8_t kDiskBadCommand = 0x01;

void installDiskBios(Machine& machine);

}  // namespace platform
