#pragma once

#include <string>

// Texts the tape echoes share on their pages.

// Where a balance knob places the echoes: "0" near the centre, else how far
// toward one side in hundredths, truncated ("50L" at 0, "50R" at 1).
std::wstring echoBalanceText(float x);

// A shelf's gain in dB: as signedDecibelText, except that exactly -10 dB
// keeps two decimals ("-10.00dB").
std::wstring shelfDecibelText(float db);
