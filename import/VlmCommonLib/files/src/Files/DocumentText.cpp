/*
 * Turns stored text into a JSON value without letting the library's exceptions out.
 * parseDocumentText first passes the text through withOverflowingNumbersHeld, a single scan that
 * copies everything except numbers beyond a double's range, then parses the result. The scan
 * tracks only whether it is inside a string, and does not judge whether the JSON is valid; that is
 * left to the parser.
 */
#include "Files/DocumentText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

bool parseDocumentText(const std::string& text, Json::Value& out)
{
    if (text.empty())
        return false;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Deeper than any document of ours; keeps a hostile file off the stack.
    builder["stackLimit"] = 256;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string held = withOverflowingNumbersHeld(text);
    Json::Value value;
    std::string errors;
    try
    {
        if (!reader->parse(held.data(), held.data() + held.size(), &value, &errors))
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    // Assigned only after a full parse, so the caller's value is untouched on failure.
    out = std::move(value);
    return true;
}

std::string withOverflowingNumbersHeld(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (inString)
        {
            result.push_back(c);
            // The character after a backslash is copied along with it, so an escaped quote does
            // not end the string and expose digits in it to the number scan.
            if (c == '\\' && i + 1 < text.size())
                result.push_back(text[++i]);
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"')
        {
            inString = true;
            result.push_back(c);
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
        {
            size_t end = i + 1;
            while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) != nullptr)
                ++end;
            const std::string number = text.substr(i, end - i);
            const double value = std::strtod(number.c_str(), nullptr);
            // "1e+9999" reads as infinity and is written as 1.7976931348623157e+308; a number that
            // fits keeps its original spelling, so no digits are lost.
            if (std::isinf(value))
            {
                char held[32];
                std::snprintf(held, sizeof held, "%.17g",
                              value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest());
                result += held;
            }
            else
                result += number;
            i = end;
            continue;
        }
        result.push_back(c);
        ++i;
    }
    return result;
}
