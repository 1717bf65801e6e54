#include "Processor/StateDocument.h"

#include "Files/DocumentText.h"

namespace vlm::processor
{
namespace
{
bool hasMembers(const Json::Value& state, const char* object, std::initializer_list<const char*> members)
{
    const Json::Value& value = state[object];
    if (!value.isObject())
        return false;
    for (const char* member : members)
        if (!value.isMember(member))
            return false;
    return true;
}
} // namespace

bool stateHasRequiredMembers(const Json::Value& state)
{
    return state.isObject() && hasMembers(state, "bottomBar", {"inputLevel", "inputLevelLock", "outputLevel"})
           && hasMembers(state, "browsePath", {"items"})
           && hasMembers(state, "project", {"amp2", "ampName", "ampVersion", "panel"});
}

std::string stateBytes(const Json::Value& state)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    std::string text = Json::writeString(builder, state) + "\n";
    text.push_back('\0');
    return text;
}

bool parseStateBytes(const void* data, std::size_t size, Json::Value& state)
{
    if (data == nullptr || size == 0)
        return false;
    const char* begin = static_cast<const char*>(data);
    const char* end = begin + size;
    // The stored zero byte ends the text; the reader would take it for content.
    while (end > begin && end[-1] == '\0')
        --end;
    // A number an older build wrote as 1e+9999 costs only itself; too deep a nesting fails.
    if (parseDocumentText(std::string(begin, end), state))
        return true;
    state = Json::Value();
    return false;
}
} // namespace vlm::processor
