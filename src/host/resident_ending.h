#pragma once
// The ending path of residence: an ending signal, or the end of the user's terminal (taken as
// SIGHUP), ends the process from the wait it comes in, because the calculator's key loops (a
// box waiting for its answer, a running program, a dialog) cannot be unwound. It is taken at
// the application too, so that the signals stay blocked until everything is put back and a
// second signal cannot cut the teardown short.
//
// Invariants:
// - Everything residence changed outside the process is put back before the process ends:
//   the socket and its directory are removed first (a terminal that closes may follow its
//   hang-up with SIGKILL), then the pop-up's screen and the terminal's modes are put back,
//   then the child is hung up and reaped (killed when it outlives the hang-up's grace).
// - The process ends with exit status 128 + the signal (the status a shell shows for a
//   process the signal ended); nothing of the calculator runs after the call.
#include "host/residence.h"

namespace host {

[[noreturn]] void endResidenceNow(Residence& r, int signal);

}  // namespace host
