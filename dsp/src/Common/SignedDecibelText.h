#pragma once

#include <string>

// A gain in dB as the equalisers show it: a sign always, two decimals below
// 10 dB either way and one from there on ("+0.00dB", "-9.00dB", "+12.0dB").
std::wstring signedDecibelText(float db);
// The same for the tone shelves of the tape echoes, whose -10 dB exactly
// keeps two decimals ("-10.00dB").
std::wstring shelfDecibelText(float db);
