#pragma once
// What the shared shell needs to know about the financial calculator (tavf): its identity,
// display columns, key input rules, Face and window settings, tape and program-file sizes and
// its resident identity. One constant, handed to the shell at start-up.
#include "financial/calculator_state.h"
#include "shell/display_fields.h"
#include "shell/profile.h"

namespace financial {

// f followed by a keypad digit sets the display decimals (nextKey hands such keys here).
bool consumeDigitsKey(shell::Shell& shell, shell::KeyWord key);

inline constexpr shell::Profile kTavfProfile{
    .programName = "tavf",
    .productName = "TAVRO-F",
    .exeName = "TAVF.EXE",
    .bannerTitle = "TAVRO-F FINANCIAL CALCULATOR",
    .hotkeyLetter = 'F',
    .display = shell::kFinancialDisplay,
    .heldShiftRule = shell::HeldShiftRule::refuseWithBeep,
    .shiftedKeys = {0x0D2B, 0x092A, 0x0625},  // "+", "*" and "%"
    .importPointKey = 0x332C,
    .importChsKey = 0x0736,
    .consumeKey = consumeDigitsKey,
    .cursorColumn = 11,
    .helpTitle = "TAVRO-F Financial",
    .printerIndicatorRow = 6,
    .tapeFileIndicatorRow = 7,
    .tapeLeftColumn = 50,
    .monoWindowFrom = 0x76,
    .monoWindowTo = 0x70,
    .monoAdaptsTape = false,
    .defaultTapeFile = "TAVF.TAP",
    .tape = shell::kDecimalTape,
    .programSteps = kProgramSteps + 1,  // steps 0..100; files carry 1..100
    .hotkeyScan = 0x21,
    .checkWord = 0x033B,
};

}  // namespace financial
