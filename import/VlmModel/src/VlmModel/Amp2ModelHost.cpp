/*
 * Gives flat, index-based access to the amp's parameters. An index is a position in the collection
 * at "controlPanel/elements"; the control found there leads to a block through "indexID" and to
 * one of its parameters through "paramID". Reads and writes resolve that mapping afresh on each
 * call, and indexOfParameter searches it in reverse. Nothing is cached, so an index means whatever
 * the collection holds at the time of the call.
 */
#include "VlmModel/Amp2Model.h"

#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/SubModel.h"
#include "VlmModel/VlmCollection.h"

#include <juce_core/juce_core.h>

namespace
{
VlmCollection* collectionAt(const Amp2Model& amp, const std::string& path)
{
    return subModel<VlmCollection>(amp, path);
}

const VlmModel* itemModel(const std::shared_ptr<VlmVariant>& item)
{
    return modelOfVariant<VlmModel>(item);
}

// "paramID" holds a decimal index; anything else reads as 0, as atoi does.
int paramIndexOf(const VlmModel& control)
{
    return juce::String(control.getStr("paramID")).getIntValue();
}

struct MappedParameter
{
    BlockModel* block = nullptr;
    int index = 0;
};

// A null block is the one sign of failure the callers test. It comes from a missing collection, an
// index outside 0 to length - 1 (with 5 elements, 5 is already out), a null item or a missing
// chain.
MappedParameter mappedParameter(const Amp2Model& amp, int hostIndex)
{
    VlmCollection* elements = collectionAt(amp, "controlPanel/elements");
    if (elements == nullptr || hostIndex < 0 || hostIndex >= elements->length())
        return {};
    const VlmModel* control = itemModel(elements->toArray()[static_cast<std::size_t>(hostIndex)]);
    SigPathModel* chain = amp.sigPath();
    if (control == nullptr || chain == nullptr)
        return {};
    return {chain->block(control->getStr("indexID")), paramIndexOf(*control)};
}
} // namespace

int Amp2Model::numberOfParameters() const
{
    const VlmCollection* elements = collectionAt(*this, "controlPanel/elements");
    return elements ? elements->length() : 0;
}

float Amp2Model::getParameterAtIndex(int index) const
{
    const MappedParameter mapped = mappedParameter(*this, index);
    return mapped.block ? mapped.block->paramValueForIndex(mapped.index) : 0.0f;
}

std::string Amp2Model::getParameterTextAtIndex(int index) const
{
    const MappedParameter mapped = mappedParameter(*this, index);
    return mapped.block ? mapped.block->paramValueString(mapped.index) : std::string();
}

// An index that maps to no block is ignored without a message.
void Amp2Model::setParameterAtIndex(int index, float value)
{
    const MappedParameter mapped = mappedParameter(*this, index);
    if (mapped.block)
        mapped.block->setParamValueTo(value, mapped.index, nullptr);
}

// With elements 2 and 5 on the same parameter the result is 5, although both indices read and
// write it. A control whose "paramID" is not a number counts as parameter 0 here, just as it does
// in mappedParameter.
int Amp2Model::indexOfParameter(std::string blockId, int paramIndex) const
{
    const VlmCollection* elements = collectionAt(*this, "controlPanel/elements");
    if (elements == nullptr)
        return -1;
    // Backwards: when two controls drive one parameter, the later one wins.
    for (int i = elements->length() - 1; i >= 0; --i)
    {
        const VlmModel* control = itemModel(elements->toArray()[static_cast<std::size_t>(i)]);
        if (control == nullptr)
            continue;
        const int index = paramIndexOf(*control);
        if (control->getStr("indexID") == blockId && index == paramIndex)
            return i;
    }
    return -1;
}
