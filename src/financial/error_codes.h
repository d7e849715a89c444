#pragma once
// The financial calculator's error codes: the digit shown after "Error " plus one, which is
// what showError takes. Operations return kNoError or one of these; none throws.
namespace financial {

inline constexpr int kNoError = 0;
inline constexpr int kErrorMath = 1;        // Error 0: division by 0, domain, library failure
inline constexpr int kErrorStatistics = 3;  // Error 2: statistics without enough data
inline constexpr int kErrorStep = 5;        // Error 4: GTO without two digits or to an empty step
inline constexpr int kErrorFinance = 6;     // Error 5: TVM, AMORT, depreciation and rate tests
inline constexpr int kErrorCashFlow = 7;    // Error 6: cash-flow index and count tests
inline constexpr int kErrorDate = 9;        // Error 8: invalid dates and day counts

// A value computed by a financial operation, or the error that stopped it (value then 0).
struct Outcome {
  int error = kNoError;
  double value = 0;
};

}  // namespace financial
