/*
 * Feeds the stack's Y and the entered X to the date functions and delivers the results: day counts
 * go to the stack, a date only to the display. The keys share the state's dateOrder, so a number
 * keyed under one order is read differently once the order changes. An error is returned before
 * anything is stored or drawn.
 */
#include "financial/calendar_keys.h"

#include <cstdio>

#include "decimal/stack.h"
#include "financial/calendar.h"
#include "financial/display.h"
#include "shell/display_line.h"
#include "shell/screen.h"

namespace financial {
namespace {

constexpr int kDisplayRow = 6;
constexpr int kDateColumn = 11;
constexpr int kWeekdayColumn = 22;

int setOrder(Calculator& c, DateOrder order) {
  decimal::syncX(shared(c));
  c.state.dateOrder = order;
  showAnnunciator(c.shell, Annunciator::dayMonthYear, order == DateOrder::dayMonthYear);
  return kNoError;
}

}  // namespace

int dayMonthYearKey(Calculator& c) {
  return setOrder(c, DateOrder::dayMonthYear);
}
int monthDayYearKey(Calculator& c) {
  return setOrder(c, DateOrder::monthDayYear);
}

int daysBetweenKey(Calculator& c) {
  const DayCounts d = daysBetween(stackY(c), entryX(c), c.state.dateOrder);
  if (d.error != kNoError) return d.error;
  // Both dates are replaced: the actual count ends in X, the 30/360 count in Y.
  stackX(c) = d.actual;
  stackY(c) = d.thirty360;
  shared(c).stackLift = true;
  return kNoError;
}

int dateKey(Calculator& c) {
  const DateResult r = dateAfter(stackY(c), entryX(c), c.state.dateOrder);
  if (r.error != kNoError) return r.error;
  char text[16];
  dateText(r.date, c.state.dateOrder, text);
  shell::blankDisplay(c.shell);
  shell::putText(c.shell, text, kDisplayRow, kDateColumn, 0);
  const char weekday[2] = {static_cast<char>('0' + r.weekday), '\0'};
  shell::putText(c.shell, weekday, kDisplayRow, kWeekdayColumn, 0);
  parkCursor(c.shell);
  std::snprintf(c.shell.display.displayText, sizeof c.shell.display.displayText, "%s %s", text,
                weekday);
  // Without this the loop would draw X over the date.
  c.state.cycle.keepDisplay = true;
  // EntryX held the day count; it goes back to stack X, which DATE leaves alone.
  entryX(c) = stackX(c);
  shared(c).stackLift = true;
  return kNoError;
}

}  // namespace financial
