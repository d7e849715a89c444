#pragma once
// The calendar keys: D.MY and M.DY choose the date order, ΔDYS counts the days between the
// dates in Y and X, DATE shows the date X days from the one in Y with its weekday.
//
// Invariants:
// - ΔDYS and DATE have LastX set to EntryX by the key loop; a failure (Error 8) changes
//   nothing else. DATE changes no stack level: its text stays on the display until the next
//   key and is what the tape records.
// - Changing the date order changes no stored number.
#include "financial/calculator.h"

namespace financial {

int dayMonthYearKey(Calculator& c);
int monthDayYearKey(Calculator& c);
int daysBetweenKey(Calculator& c);
int dateKey(Calculator& c);

}  // namespace financial
