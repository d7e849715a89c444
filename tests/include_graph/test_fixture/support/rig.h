#pragma once
#include "support/programs.h"
