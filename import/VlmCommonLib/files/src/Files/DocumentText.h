#pragma once

#include <json/json.h>

#include <string>

// The one reader of stored JSON documents (and of any other JSON text from
// outside the program). The JSON library throws on text nested past its limit
// and on numbers it cannot hold; this reader answers false for such a text as
// for any other that is no JSON, so one damaged file costs only itself.

// Parses a stored document's text (comments allowed). False for an empty
// text or one that is no JSON; never throws, however deep the nesting.
bool parseDocumentText(const std::string& text, Json::Value& out);

// The text of a JSON document with every number too large for a double (such
// as 1e+9999, written by older builds) replaced by the double's limit of its
// sign, so that such a number costs only itself and not the whole document.
// Strings are left alone.
std::string withOverflowingNumbersHeld(const std::string& text);
