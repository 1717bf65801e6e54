#pragma once

#include "PresetLzwRecord.h"
#include "PresetSectionBodies.h"
#include "PresetSectionConverter.h"

namespace vlmhw
{
// Sections whose bodies are the same in both layouts; `Base` is the
// layout's section base (with or without a signature).

// The meta and template texts: the converter compresses them itself, so
// the document has no part for `Encode`; `Decode` reads the LZW record.
template <typename Base>
class LzwRecordSectionConverter : public Base
{
public:
    using Base::Base;
    std::vector<unsigned char> Encode(const Json::Value&) const override { return {}; }
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override
    {
        return DecodeLzwRecord(in, document);
    }
};

// u32 block count, then the block records.
template <typename Base>
class BlockSectionConverter : public Base
{
public:
    using Base::Base;
    std::vector<unsigned char> Encode(const Json::Value& document) const override { return EncodeBlocksBody(document); }
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override
    {
        return DecodeBlocksBody(in, document);
    }
};
} // namespace vlmhw
