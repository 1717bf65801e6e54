#pragma once
// Single notes plucked one after another, as an instrument's pickup hands
// them to an interface: made here, the same on every run, so the level tests
// can play the factory amps many kinds of instrument.
#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace plucked_di
{
// How one instrument is played and heard. Each note is a sum of harmonics:
// the pluck's point sets their first amounts, the pickup's coils (where
// they sense the string) cut some, its resonance with the cable lifts the
// band below it and darkens what lies above, the upper ones die faster, a
// stiff string sharpens them; a pick or a slap adds a click; the next note
// cuts the last.
struct Playing
{
    const char* name;
    std::vector<double> notes = {};       // Hz, in the order played
    double noteSeconds = 0.6;             // each note until the next cuts it
    double pluckAt = 1.0 / 7.0;           // from the bridge, a fraction of the string
    std::vector<double> coilsAt = {};     // from the bridge; none: the string itself
    double resonanceHz = 0.0;             // 0: no resonance
    double resonanceQ = 0.7;
    double stringDecay = 2.0;             // per second, the fundamental
    double harmonicDecay = 0.4;           // per second, more for each harmonic up
    double stiffness = 0.0;               // harmonic h sounds at h f sqrt(1 + stiffness h^2)
    double click = 0.0;                   // the pick's or slap's click, of the note's largest swing
    double clickMs = 1.5;                 // how soon the click dies
    double riseMs = 1.0;                  // the note's onset, as the pick or finger leaves the string
    double topHz = 6000.0;                // the highest harmonic made
};

// The notes of `playing` (mono), their peak at 0 dBFS.
juce::AudioBuffer<float> play(const Playing& playing, int sampleRate);

// Guitars and basses, each a different pickup, hand and range; the first
// of each the plain string.
const std::vector<Playing>& guitars();
const std::vector<Playing>& basses();

// A guitar and the bass played with a like hand (positions in `guitars()`
// and `basses()`): a band's guitarist and bassist, each on an amp of its own.
struct LikeHands
{
    size_t guitar, bass;
};
const std::vector<LikeHands>& likeHands();
} // namespace plucked_di
