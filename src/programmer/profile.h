#pragma once
// What the shared shell needs to know about the programmer's calculator (tavp): its display
// columns, key input rules, Face and window settings, tape and program-file sizes and its
// resident identity. One constant, handed to the shell at start-up.
#include "shell/display_fields.h"
#include "shell/profile.h"

namespace programmer {

// Program memory holds steps 0..202; program files carry steps 1..202.
inline constexpr int kProgramSteps = 203;

inline constexpr shell::Profile kTavpProfile{
    .programName = "tavp",
    .productName = "TAVRO-P",
    .exeName = "TAVP.EXE",
    .bannerTitle = "TAVRO-P  PROGRAMMER'S  CALCULATOR",
    .hotkeyLetter = 'P',
    .display = shell::kProgrammerDisplay,
    .heldShiftRule = shell::HeldShiftRule::refuseWithBeep,
    .shiftedKeys = {0x0D2B, 0x0625, 0x092A},  // "+", "%" and "*"
    .importPointKey = 0x342E,
    .importChsKey = 0x332C,
    .consumeKey = nullptr,
    .cursorColumn = 12,
    .helpTitle = "TAVRO-P Programmer",
    .printerIndicatorRow = 7,
    .tapeFileIndicatorRow = 8,
    .tapeLeftColumn = 53,
    .monoWindowFrom = 0x03,
    .monoWindowTo = 0x07,
    .monoAdaptsTape = true,
    .defaultTapeFile = "TAVP.TAP",
    .tape = shell::kProgrammerTape,
    .programSteps = kProgramSteps,
    .hotkeyScan = 0x19,
    .checkWord = 0x033C,
};

}  // namespace programmer
