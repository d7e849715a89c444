#pragma once
// The programs: one description each, defined in src/apps/<program>.cpp and run by the
// shared start-up (host::programMain) from the main() the build generates for it.
#include "host/program_main.h"

namespace apps {

const host::Program& tavpProgram();
const host::Program& tavfProgram();
const host::Program& tavsProgram();

}  // namespace apps
