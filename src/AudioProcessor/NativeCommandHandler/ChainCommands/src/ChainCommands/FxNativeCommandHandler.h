#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

class BlockModel;
class SigPathModel;
class VlmAudioProcessor;

// The prefix "Fx": one block of the current amp's chain, named by its "id"
// (the first block with that id; "Id" alone takes a position). Its
// "SetParameter" is the road of every knob the player turns: the value goes
// unrounded into the block model and on to the engine block, the
// host-parameter listeners hear of it, and the editor's block listener
// uploads it to a connected device.
class FxNativeCommandHandler : public NativeCommandHandler
{
public:
    // The engine's spectrum of a block (an AutoBuffer in place of a buffer).
    static constexpr int kSpectrumDataId = 65536;

    FxNativeCommandHandler();

    // Set by the editor right after construction.
    VlmAudioProcessor* processor = nullptr;

private:
    SigPathModel& chain() const;
    BlockModel* blockOf(const NativeContext& context) const;
    void setParameter(NativeContext& context);
    void setParameterHere(const Json::Value& params, Json::Value& result);
    Json::Value spectrumOf(const BlockModel& block) const;
    Json::Value realtimeDataOf(const BlockModel& block, int index) const;
    Json::Value binaryDataOf(const BlockModel& block, int index) const;
};
