#pragma once

#include "VlmModel/Amp2Model.h"

#include <functional>
#include <utility>

// What belongs to the open amp (a tone-matching run, a preview) ends when
// another amp replaces it: this hears the amp document's "willOpenAmp",
// raised once the other amp has been read whole, so a load that is refused
// ends nothing. It watches one document until `stop` or its end; the
// document must outlive it.
class OpenAmpWatch
{
public:
    OpenAmpWatch() = default;
    ~OpenAmpWatch() { stop(); }
    OpenAmpWatch(const OpenAmpWatch&) = delete;
    OpenAmpWatch& operator=(const OpenAmpWatch&) = delete;

    // `replaced` runs each time another amp is about to open in `amp`, on
    // the thread of the load (sometimes under the library's lock).
    void watch(Amp2Model& amp, std::function<void()> replaced)
    {
        stop();
        watched = &amp;
        amp.on("willOpenAmp", this,
               [replaced = std::move(replaced)](const std::string&, void*, const VlmDictionary&, void*) {
                   replaced();
               });
    }
    bool watches(const Amp2Model& amp) const { return watched == &amp; }
    void stop()
    {
        if (watched != nullptr)
            watched->offAllFrom(this);
        watched = nullptr;
    }

private:
    Amp2Model* watched = nullptr;
};
