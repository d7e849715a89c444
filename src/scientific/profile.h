#pragma once
// What the shared shell needs to know about the scientific calculator (tavs): its display
// columns, key input rules, Face and window settings, tape and program-file sizes and its
// resident identity. One constant, handed to the shell at start-up.
#include "shell/display_fields.h"
#include "shell/profile.h"

namespace scientific {

// Program memory holds steps 0..205 (step 0 the entry buffer); program files carry 1..205.
inline constexpr int kProgramSteps = 205;

inline constexpr shell::Profile kTavsProfile{
    .programName = "tavs",
    .productName = "TAVRO-S",
    .exeName = "TAVS.EXE",
    .bannerTitle = "TAVRO-S SCIENTIFIC CALCULATOR",
    .hotkeyLetter = 'S',
    .display = shell::kScientificDisplay,
    .heldShiftRule = shell::HeldShiftRule::takePrefix,
    .shiftedKeys = {0, 0, 0},
    .importPointKey = 0x332C,
    .importChsKey = 0x0736,
    .consumeKey = nullptr,
    .cursorColumn = 11,
    .helpTitle = "TAVRO-S Scientific",
    .printerIndicatorRow = 6,
    .tapeFileIndicatorRow = 7,
    .tapeLeftColumn = 50,
    .monoWindowFrom = 0x03,
    .monoWindowTo = 0x07,
    .monoAdaptsTape = true,
    .defaultTapeFile = "TAVS.TAP",
    .tape = shell::kDecimalTape,
    .programSteps = kProgramSteps,
    .hotkeyScan = 0x1F,
    .checkWord = 0x3BF2,
};

}  // namespace scientific
