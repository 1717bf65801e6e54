#pragma once

#include "ChainCommands/CommandWorkers.h"
#include "NativeCommandHandler/NativeCommandHandler.h"
#include "VlmModel/OpenAmp.h"
#include "VlmModel/OpenAmpWatch.h"

#include <optional>
#include <string>

class BlockModel;
class OutsidePathPolicy;
class VlmAudioProcessor;

// The prefix "AmpMatch": the page's tone matching around the current amp's
// "mivo.toneMatching" block. A run lies between "Start" (output muted, the
// amp document kept to fall back on, the block added at the end of a chain
// without one) and "Finish" (cancel restores the document); between them the
// page chooses the source amp (the current one, as at the start, or a factory
// amp), plays reference files, and saves the matched amp as a new user amp.
// A factory source takes the place of the player's amp, which the run keeps
// whole until "current" or a cancel puts it back: a record the library does
// not list (an amp deleted while open, a device's) names no folder to load
// it from again.
// A run belongs to the amp it started on: any other amp opening (a load, a
// snapshot, the factory reset, a device's amp) ends it as soon as that amp
// has been read whole, unmuted with nothing kept, so a later cancel or
// matched save has no run to act on. A refused load ends nothing, and the
// run's amp renamed or moved is still its amp.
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
    const std::string& sourceAmpId() const { return sourceAmp; }
    // The id of the player's amp a factory source took the place of; "" when none.
    std::string rememberedAmpId() const { return playersAmp ? playersAmp->record.id : std::string(); }

private:
    void start(NativeContext& context);
    void finish(NativeContext& context);
    void setSourceType(NativeContext& context);
    void generateMatchedPreset(NativeContext& context);
    void playAudioFile(NativeContext& context);
    void captureAudioFile(NativeContext& context);
    void getResultStatus(NativeContext& context) const;
    void isRunOpen(NativeContext& context) const;

    // False (logged) outside a run. Another amp opening has ended the run
    // already, so an open run is always on its own amp.
    bool runIsOpen(const char* command) const;
    // Ends the run: nothing kept, the reference no longer fed in, the output
    // sounding again.
    void endRun(VlmAudioProcessor& processor);
    // The run watches the amp document for another amp opening.
    void watchOpenAmp(VlmAudioProcessor& processor);

    // Loads a factory amp as the source, carrying the matching block's data over.
    bool switchToFactoryAmp(VlmAudioProcessor& processor, const std::string& ampId);
    void switchBackToUserAmp(VlmAudioProcessor& processor);

    // The player's amp as the run found it.
    struct KeptAmp
    {
        OpenAmp record;
        bool device = false;
        Json::Value chain; // stands in for the saved document when the run had no "Start"
        Json::Value face;
        std::string icon;
    };
    static KeptAmp keep(VlmAudioProcessor& processor);
    // Puts the kept amp back, its chain from the saved document; forgets it.
    void putBackPlayersAmp(VlmAudioProcessor& processor);
    bool mayPlay(const Json::Value& params) const;

    bool running = false;
    // The amp document of the last run, watched from then on until the
    // handler goes (the processor outlives the editor and its handlers).
    OpenAmpWatch openAmpWatch;
    // Set while the run opens its own source amp and puts the player's back.
    bool swappingSource = false;
    bool currentSource = false;
    std::string sourceAmp;
    std::optional<KeptAmp> playersAmp;
    Json::Value savedDocument;
    CommandWorkers workers;
};
