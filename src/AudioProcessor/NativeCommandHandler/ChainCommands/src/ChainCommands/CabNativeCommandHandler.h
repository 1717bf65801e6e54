#pragma once

#include "ChainCommands/CommandWorkers.h"
#include "NativeCommandHandler/NativeCommandHandler.h"

class VlmAudioProcessor;

// The prefix "Cab": the page's cabinet browser. Reads the bundle's cabinet
// list afresh per command, finds the cabinet the current amp uses or a value
// stands for, tells which cabinet (or impulse-response loader) library amps
// use, and keeps the browser's status for the page. It changes nothing in
// the chain: the page sets cabinets through "Fx.SetParameter".
class CabNativeCommandHandler : public NativeCommandHandler
{
public:
    CabNativeCommandHandler();

    // Set by the editor right after construction.
    VlmAudioProcessor* processor = nullptr;

    // Ends the "GetCabInfosAsync" workers; the editor calls it before its page goes.
    void endWorkers() { workers.endAll(); }

private:
    void getCurrentCab(NativeContext& context) const;
    void getCabByValue(NativeContext& context, const std::string& title) const;
    // {"id", "type": "Cab", "name", "grid_size"}, {"id", "type": "IRLoader"}
    // or {"id"} (unreadable data) for one library amp.
    Json::Value cabDataOfAmp(const std::string& ampId) const;
    void getCabInfosAsync(NativeContext& context);

    Json::Value cabStatus;
    CommandWorkers workers;
};
