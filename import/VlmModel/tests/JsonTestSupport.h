#pragma once

#include <json/json.h>

#include <memory>
#include <stdexcept>
#include <string>

// Parses a JSON text of a test; a malformed text fails the test loudly.
inline Json::Value parseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        throw std::runtime_error("test JSON does not parse: " + errors);
    return value;
}
