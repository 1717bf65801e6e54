#pragma once
// The block documents the page reads, as the build wrote them into the
// resources folder, for tests that go over every offered block.
#include "Lib/FxRegistry.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace built_block_documents
{
inline const std::filesystem::path kBlocks = std::filesystem::path(MIVO_RESOURCES_DIR) / "HTML" / "Config" / "blocks";

// A JSON file read whole; a file that does not parse fails the test.
inline Json::Value parseJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << file << ": " << errors;
    return value;
}

// The ids the pedal browser offers, in the index's order.
inline std::vector<std::string> offeredIds()
{
    std::vector<std::string> ids;
    const Json::Value index = parseJsonFile(kBlocks / "index.json");
    for (const Json::Value& entry : index["blocks"])
        if (entry["offered"].asBool())
            ids.push_back(entry["id"].asString());
    return ids;
}

// Needs the built documents and every effect registered.
class OfferedBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kBlocks / "index.json")) << "build mivo-amp2-resources first";
        DSPLib::initFactories();
    }
};
} // namespace built_block_documents
