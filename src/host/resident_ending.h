#pragma once
// The ending path of residence from inside any wait of the calculator: an ending signal (or
// the end of the user's terminal, taken as SIGHUP) that comes while the calculator is up ends
// the process from where it is, because the calculator's key loops (a box waiting for its
// answer, a running program, a dialog) cannot be unwound.
//
// Invariants:
// - Everything residence changed outside the process is put back before the process ends:
//   the socket and its directory are removed first (a terminal that closes may follow its
//   hang-up with SIGKILL), then the pop-up's screen and the terminal's modes are put back,
//   then the child is hung up and reaped (killed when it outlives the hang-up's grace).
// - The process ends with status 128 + the signal, as residence ending at the application
//   does; nothing of the calculator runs after the call.
#include "host/residence.h"

namespace host {

[[noreturn]] void endResidenceNow(Residence& r, int signal);

}  // namespace host
