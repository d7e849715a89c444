// A resident test that stays in its layer.
#include "resident/startup.h"
#include "shell/shell.h"
