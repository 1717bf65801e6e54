#pragma once

#include "PresetBinaryContentInStreamWrapper.h"

#include <json/json.h>

#include <cstdint>
#include <vector>

namespace vlmhw
{
// One section of a binary preset. `Encode` returns the section body, empty
// when the document has nothing for it, and throws PresetJsonKindError for a
// member of the wrong kind; `Decode` reads the body at the cursor into the
// document and reports failure by false, never by an exception.
class PresetSectionConverter
{
public:
    virtual ~PresetSectionConverter() = default;
    virtual std::vector<unsigned char> Encode(const Json::Value& document) const = 0;
    virtual bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const = 0;
};

namespace Uniform
{
// A section that the Uniform layout frames with its signature and length.
class SignatureSectionConverter : public PresetSectionConverter
{
public:
    explicit SignatureSectionConverter(uint32_t signature) : signature_(signature) {}
    uint32_t GetSignature() const { return signature_; }

private:
    uint32_t signature_;
};
} // namespace Uniform
} // namespace vlmhw
