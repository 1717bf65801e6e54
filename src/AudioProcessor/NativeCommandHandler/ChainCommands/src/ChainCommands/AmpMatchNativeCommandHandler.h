#pragma once

#include "ChainCommands/CommandWorkers.h"
#include "NativeCommandHandler/NativeCommandHandler.h"

#include <optional>
#include <string>

class Amp2Model;
class BlockModel;
class OutsidePathPolicy;
class VlmAudioProcessor;

// The prefix "AmpMatch": the page's tone matching around the current amp's
// "mivo.toneMatching" block. A run lies between "Start" (output muted, the
// block added at the end of a chain without one) and "Finish" (cancel puts
// the player's amp back as the run found it); between them the page chooses
// the source amp (the current one, as at the start, or a factory amp), plays
// reference files, and saves the matched amp as a new user amp.
// The run is the amp document's trial (Amp2Model::beginTrial): the document
// keeps the player's amp, which every store writes meanwhile (never the
// run's own block settings, never a factory source), and which a factory
// source gives back on "current" or a cancel. Any other amp opening (a load,
// a snapshot, the factory reset, a device's amp, "Save as") ends the run once
// that amp has been read whole, unmuted with nothing kept; a refused load
// ends nothing. A preview open refuses "Start".
// Outside a run the source and the matched save are refused.
// The block itself captures and computes; this handler only writes its
// command code (parameter 0, code / 1000) at the points named below.
class AmpMatchNativeCommandHandler : public NativeCommandHandler
{
public:
    AmpMatchNativeCommandHandler();

    // Set by the editor right after construction: which paths from the page
    // may be played. Without it no file is played.
    const OutsidePathPolicy* paths = nullptr;

    // Ends the playback watchers; the editor calls it before its page goes.
    void endWorkers() { workers.endAll(); }

    // The run's state, for the page's questions and for tests.
    bool sourceIsCurrentAmp() const { return currentSource; }
    // "" outside a run.
    std::string sourceAmpId() const { return runOpen() ? sourceAmp : std::string(); }
    // The id of the player's amp a factory source took the place of; "" when none.
    std::string rememberedAmpId() const;

private:
    void start(NativeContext& context);
    void finish(NativeContext& context);
    void setSourceType(NativeContext& context);
    void generateMatchedPreset(NativeContext& context);
    void playAudioFile(NativeContext& context);
    void captureAudioFile(NativeContext& context);
    void getResultStatus(NativeContext& context) const;
    void isRunOpen(NativeContext& context) const;

    bool runOpen() const;
    // False (logged) outside a run. Another amp opening has ended the run
    // already, so an open run is always on its own amp. A handler made anew
    // (the page reloaded) takes up the run the amp document holds.
    bool runIsOpen(VlmAudioProcessor& processor, const char* command);

    // Loads a factory amp as the source, carrying the matching block's data over.
    bool switchToFactoryAmp(VlmAudioProcessor& processor, const std::string& ampId);
    void switchBackToUserAmp(VlmAudioProcessor& processor);
    bool mayPlay(const Json::Value& params) const;

    // The amp document of the last "Start", or of the run taken up (the
    // processor, which owns it, outlives the editor and its handlers).
    Amp2Model* runAmp = nullptr;
    bool currentSource = false;
    std::string sourceAmp;
    CommandWorkers workers;
};
