#include "IPC/JsonText.h"

#include <exception>
#include <memory>

namespace vlm::ipc
{
bool parseJsonText(std::string_view text, Json::Value& parsed)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The reader throws on text nested past its depth limit: that text is
    // as unreadable as any other.
    try
    {
        return reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr);
    }
    catch (const std::exception&)
    {
        parsed = Json::Value();
        return false;
    }
}

juce::String styledText(const Json::Value& value)
{
    // The writer escapes every non-ASCII character; the length bounds the read all the same.
    const std::string text = value.toStyledString();
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}
} // namespace vlm::ipc
