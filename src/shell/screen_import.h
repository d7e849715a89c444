#pragma once
// Taking a number off the interrupted application's screen: the application's screen is shown
// again with a cursor the user moves onto a number, and Enter (or F9) queues the number's keys
// as if they were typed on the Face: its digits, the calculator's point key, and its
// change-sign key when a "-" stands before it.
//
// Invariants:
// - During the pop-up the Face buffer holds the application's screen; the number is read from
//   its character plane, never from the screen.
// - A number is queued whole or not at all: when its keys do not fit into the key queue the
//   import is refused with a beep.
// - The import cursor stays inside rows 0-24 and columns 0-79.

namespace shell {

struct Shell;

// The import operation (F9): true when a number was queued.
bool importScreenNumber(Shell& shell);

// Queues the keys of the number under or just right of (row, col) of the application's screen
// in the Face buffer; false (nothing queued) when there is none or it does not fit the queue.
bool queueScreenNumber(Shell& shell, int row, int col);

}  // namespace shell
