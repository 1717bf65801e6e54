// PresetDecodeHelper: decodes one device preset in a process of its own, so a
// decoder that crashes takes only this process down.
// Usage: PresetDecodeHelper <device type> <preset file>
// Prints {"data", "meta", "template"} as one line of JSON; exit 0 on success.
#include "VlmBinaryPresetConverterFactory.h"

#include <json/writer.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: PresetDecodeHelper <device type> <preset file>\n";
        return 2;
    }
    char* end = nullptr;
    const long type = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0')
        return 2;
    std::ifstream file(argv[2], std::ios::binary);
    if (!file)
        return 3;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::unique_ptr<vlmhw::VlmBinaryPresetConverter> converter =
        vlmhw::VlmBinaryPresetConverterFactory().Create(static_cast<vlmhw::DeviceType>(type));
    if (converter == nullptr)
        return 4;
    try
    {
        Json::Value documents(Json::objectValue);
        documents["data"] = converter->GetDataJson(bytes);
        documents["meta"] = converter->GetMetaJson(bytes);
        documents["template"] = converter->GetTemplateJson(bytes);
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        std::cout << Json::writeString(writer, documents) << '\n';
        return std::cout.good() ? 0 : 5;
    }
    catch (const std::exception& error)
    {
        std::cerr << "decode failed: " << error.what() << '\n';
        return 6;
    }
}
