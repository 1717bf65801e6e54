#pragma once

#include "ChainCommands/EngineBlockHandles.h"
#include "NativeCommandHandler/NativeCommandHandler.h"

class SigPathModel;

// The prefix "SigPath": the current amp's chain as a whole. Counts its
// blocks, hands out opaque numbers of their engine blocks, swaps two blocks
// (then tells a connected device the chain's new on/off order) and reports
// the selected block.
class SigPathNativeCommandHandler : public NativeCommandHandler
{
public:
    SigPathNativeCommandHandler();

    // Set by the editor right after construction: the chain model of the
    // current amp document, which keeps this object for the whole run.
    SigPathModel* sigPath = nullptr;

private:
    Json::Value handleOfBlockCore(const void* core);
    void uploadToggles() const;

    EngineBlockHandles handles;
};
