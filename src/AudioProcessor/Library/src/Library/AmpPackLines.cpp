/*
 * Splits a stream into lines by taking bytes straight from its buffer, holding no more than one
 * bounded line at a time.
 */
#include "Library/AmpPackLines.h"

namespace vlm::library
{
bool PackLineReader::next(std::string& line)
{
    line.clear();
    overLong = false;
    if (ended)
        return false;
    using Traits = std::streambuf::traits_type;
    for (Traits::int_type c = text.sbumpc(); !Traits::eq_int_type(c, Traits::eof()); c = text.sbumpc())
    {
        ++read;
        if (c == '\n')
            return true;
        if (c == '\r')
        {
            // Peeks without consuming, so that CR LF counts as one terminator and a lone CR leaves
            // the next line's first byte in place.
            if (text.sgetc() == '\n')
            {
                text.sbumpc();
                ++read;
            }
            return true;
        }
        if (overLong)
            continue;
        // A line of exactly the bound still fits; one more byte marks it too long. Its memory is
        // given back and the rest is read only to find the terminator.
        if (line.size() == longest)
        {
            overLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line += Traits::to_char_type(c);
    }
    ended = true;
    // An empty text has no line; otherwise the text after the last terminator is one.
    return read > 0;
}
} // namespace vlm::library
