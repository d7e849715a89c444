// A shell test whose rig reaches the real programs through a test header.
#include "shell/tape.h"
#include "support/rig.h"
