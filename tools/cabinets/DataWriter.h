#pragma once

#include "Responses.h"

#include <string>
#include <vector>

namespace cabgen
{
// Writes one source file per response into <outDir>/ampLib/responses/ and the
// tables into <outDir>/ampLib/CabDatabases.cpp. A file whose content would not
// change is left alone, so that a new configure run does not rebuild the data.
// Returns the number of files written (changed).
int writeData(const std::string& outDir, const std::vector<RenderedResponse>& responses);

// Compact float literal that reads back to the same float ("-.0123f", "1e-05f").
std::string floatLiteral(float v);
} // namespace cabgen
