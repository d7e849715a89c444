// A host test that drives a calculator itself.
#include "programmer/session.h"
