#pragma once

#include <chrono>

// Every fixed wait of the device code in one record, handed to whatever
// waits; the defaults are the device's real pace, tests shrink them.
struct DeviceTimings
{
    using ms = std::chrono::milliseconds;

    ms uuidAnswerWait{1000};        // after each UUID request during discovery
    ms settleDelay{2400};           // after a MIDI set-up change, before probing
    ms replyTimeout{3000};          // a request's reply, unless it sets another
    ms protocolVersionTimeout{200}; // the protocol version read while connecting
    ms levelQueryTimeout{300};      // the input-level query
    ms longReplyTimeout{10000};     // factory reset and the Bluetooth name
    ms presetChunkPause{100};       // before each preset chunk
    ms arrayChunkPause{50};         // after each array chunk
    ms firmwareRestartWait{5000};   // for the device to restart between firmware steps
    ms decodeTimeout{1000};         // one guarded preset decode, in its own process (start included)
    ms webViewPoll{1000};           // waiting for the editor's web view
    ms portListPoll{1000};          // comparing the MIDI port lists

    // Reply time-outs in the form the requests carry them.
    static int millis(ms value) { return static_cast<int>(value.count()); }
};
