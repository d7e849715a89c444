#pragma once
// INT: simple interest on a principal PV at an annual rate i percent for n days, on a
// 360-day and a 365-day year. Never fails.
namespace financial {

struct SimpleInterest {
  double days360;  // interest on a 360-day year (shown in X, kept in register 25)
  double minusPv;  // -PV (Y)
  double days365;  // interest on a 365-day year (Z)
};

SimpleInterest simpleInterest(double days, double annualRate, double principal);

}  // namespace financial
