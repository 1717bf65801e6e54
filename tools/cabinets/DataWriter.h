#pragma once

#include "Responses.h"

#include <string>
#include <vector>

namespace cabgen
{
// Writes the responses into exactly shardCount source files,
// <outDir>/ampLib/responses/CabResponses_00.cpp and on (the build knows the
// names before the generator runs), and the tables into
// <outDir>/ampLib/CabDatabases.cpp. A file whose content would not change is
// left alone, so that the data is not compiled again. Returns the number of
// files written (changed).
int writeData(const std::string& outDir, const std::vector<RenderedResponse>& responses, int shardCount);
// The name of a shard's source file: CabResponses_07.cpp.
std::string shardFileName(int shard);

// Compact float literal that reads back to the same float ("-.0123f", "1e-05f").
std::string floatLiteral(float v);
} // namespace cabgen
