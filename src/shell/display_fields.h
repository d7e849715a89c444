#pragma once
// The display-row columns of the three programs, as their profiles hand them to the display
// line. All columns lie on row 6; the blank run of each program covers its sign, mantissa,
// exponent, error and running-program columns.
#include "shell/profile.h"

namespace shell {

inline constexpr DisplayField kProgrammerDisplay{
    .blankColumn = 11,
    .blankLength = 16,
    .signColumn = 11,
    .mantissaColumn = 12,
    .exponentColumn = 23,
    .errorColumn = 13,
    .errorDigitColumn = 19,
    .workingColumn = 12,
    .workingText = "Working...",
    .width = 10,
    .blankAfterMantissa = true,
    .keepsRawText = false,
};

inline constexpr DisplayField kFinancialDisplay{
    .blankColumn = 10,
    .blankLength = 19,
    .signColumn = 10,
    .mantissaColumn = 11,
    .exponentColumn = 26,
    .errorColumn = 11,
    .errorDigitColumn = 17,
    .workingColumn = 10,
    .workingText = " Working...",
    .width = 12,
    .blankAfterMantissa = false,
    .keepsRawText = true,
};

// The scientific calculator passes its own display width to formatFixed.
inline constexpr DisplayField kScientificDisplay{
    .blankColumn = 10,
    .blankLength = 25,
    .signColumn = 10,
    .mantissaColumn = 11,
    .exponentColumn = 26,
    .errorColumn = 11,
    .errorDigitColumn = 17,
    .workingColumn = 10,
    .workingText = " Working...",
    .width = 0,
    .blankAfterMantissa = false,
    .keepsRawText = true,
};

}  // namespace shell
