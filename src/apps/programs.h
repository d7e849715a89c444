#pragma once
// The programs: one description each, defined in src/apps/<program>.cpp and run by the
// shared start-up (host::programMain) from the main() the build generates for it.
#include "host/program_main.h"

namespace apps {

// The usage text's closing lines of the decimal calculators, which have no window of their own
// behind F8.
inline constexpr const char* kDecimalKeysText =
    "Keys: F1 help, F2 tape window, F3 printer, F4 tape file, F5 tape stamp,\n"
    "F6 load a program, F7 save a program, F9 import a number from the screen,\n"
    "F10 export the displayed number; Esc closes a window, then leaves.\n"
    "The printer is the file named by TAV_PRINTER (appended to).\n";

const host::Program& tavpProgram();
const host::Program& tavfProgram();
const host::Program& tavsProgram();

}  // namespace apps
