/*
 * Loads one JSON file with a single bounded read and parses it from memory. The checks run in
 * order: file type, size, opening, reading, parsing, and the first that fails returns with its
 * reason in `error`. Until the parse begins, a failure leaves the caller's document untouched.
 */
#include "Renderer/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

bool readJsonFile(const std::string& path, Json::Value& document, std::string& error)
{
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status))
    {
        error = "cannot open " + path;
        return false;
    }
    if (!std::filesystem::is_regular_file(status))
    {
        error = "not a regular file: " + path;
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > kLargestJsonDocumentBytes)
    {
        error = "too large for a chain document (more than " + std::to_string(kLargestJsonDocumentBytes / 1024 / 1024)
                + " MB): " + path;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    // Read no further than the cap, whatever the file grows to meanwhile.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // The request is one byte larger than the size measured above, so growth shows: a 100-byte
    // file is asked for 101 bytes, and getting all 101 means it grew.
    if (text.size() > size)
    {
        error = "the file grew while it was read: " + path;
        return false;
    }
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string problems;
    try
    {
        if (reader->parse(text.data(), text.data() + text.size(), &document, &problems))
            return true;
    }
    catch (const std::exception& e) // the reader throws past its nesting limit
    {
        problems = e.what();
    }
    // A parse that fails midway may have filled part of the document, so it is emptied to null.
    document = Json::Value();
    error = "not valid JSON: " + path + "\n" + problems;
    return false;
}
