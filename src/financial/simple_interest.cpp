/*
 * Divides one negated product by days times 100: 60 days, 7 percent and 450 give -5.25 on 360
 * days.
 */
#include "financial/simple_interest.h"

namespace financial {

SimpleInterest simpleInterest(double days, double annualRate, double principal) {
  const double t = -days * principal * annualRate;
  return {t / 36000, -principal, t / 36500};
}

}  // namespace financial
