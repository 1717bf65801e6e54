#pragma once

#include "PresetBinaryContentInStreamWrapper.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace vlmhw
{
// The record of a meta or template text: u32 stream length, the LZW stream
// of the text's bytes (one pass at width 16), zero bytes to a multiple of 4.
std::vector<unsigned char> EncodeLzw(const std::string& text);

// Reads a record at the cursor and parses its text into `document`; false
// for a record past the range, a malformed stream or a text that does not parse.
bool DecodeLzwRecord(PresetBinaryContentInStreamWrapper& in, Json::Value& document);
} // namespace vlmhw
