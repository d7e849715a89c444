#pragma once
// Storage registers: the keys that address them after STO and RCL, STO and RCL themselves
// and the register arithmetic STO + - * / followed by a register.
//
// Invariants:
// - An index readRegisterAddress reports is below Rules::registerCount: 0..9 by a digit,
//   10..19 by "." and a digit, others by the calculator's register keys (a "." before one of
//   these is ignored).
// - A register changes only when its address was read in full; a key that is no address is
//   put back on the key queue (or handed to Link::registerKey) and nothing is stored.
// - STO / with EntryX = 0 (either sign) leaves the register as it was, sets EntryX to 0 and
//   returns kErrorMath; a result beyond the binary64 range is a math error (shell::mathError)
//   and the register keeps its value.
#include "decimal/core.h"

namespace decimal {

// Reads the keys that name a register. True with index set; false with index = the key read,
// which is also left in key.
bool readRegisterAddress(Core& core, int& index, shell::KeyWord& key);

// STO and RCL as both calculators have them: the keyed number is stored (recalled) and
// shown, with their tape lines. RCL lifts the stack when a number was keyed or StackLift is
// set; it never fails. A key that is no register keeps a number just keyed in X. Both return
// 0 or an error code; StackLift is the key map's.
int storeKey(Core& core);
int recallKey(Core& core);

// The last step of STO and RCL with a register read (also for the calculators' own forms):
// the register is stored from (recalled into) EntryX, X shown and the register key taped.
void storeIntoRegister(Core& core, int index, shell::KeyWord key);
void recallFromRegister(Core& core, int index, shell::KeyWord key);

// STO followed by an operator (one of the Rules' four): reads the register, then R <- x + R,
// R - x, x * R or R / x with x = EntryX; shows X and tapes the register key.
int storeArithmetic(Core& core, shell::KeyWord op);

// RND: X becomes the value the display shows (the number text the display routine handed to
// showNumberText, which the profile must keep: DisplayField::keepsRawText).
void roundToDisplay(Core& core);

}  // namespace decimal
