#include "IPC/JsonText.h"

#include <memory>

namespace vlm::ipc
{
bool parseJsonText(std::string_view text, Json::Value& parsed)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr);
}
} // namespace vlm::ipc
