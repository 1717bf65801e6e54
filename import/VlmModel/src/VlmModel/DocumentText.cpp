#include "VlmModel/DocumentText.h"

#include "VlmModel/JsonValueRead.h"

#include "Helper/ProductHelper.h"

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
    out = std::move(value);
    return true;
}

bool parseDocumentFile(const std::string& path, Json::Value& out)
{
    return parseDocumentText(ProductHelper::dataWithContentsOfFile(path), out);
}
