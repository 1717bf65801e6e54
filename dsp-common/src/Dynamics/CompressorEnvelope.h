#pragma once

#include <cmath>

// The detector of the compressors: each sample the envelope first decays by
// the release share, then rises by the attack share of the distance to the
// detector value when that lies above it. The rise is formed in double, so a
// slow attack still moves a small envelope.
class CompressorEnvelope
{
public:
    void setAttackShare(float share) { attack = share; }
    void setReleaseShare(float share) { release = share; }

    float track(float detector)
    {
        envelope = envelope - release * envelope;
        if (detector > envelope)
            envelope = static_cast<float>(static_cast<double>(envelope) +
                                          static_cast<double>(attack) * (static_cast<double>(detector) - envelope));
        return envelope;
    }

    // A non-finite envelope (after non-finite input) restarts from silence; a
    // finite one survives, as it does a power cycle.
    void clearBrokenStates()
    {
        if (!std::isfinite(envelope))
            envelope = 0.0f;
    }

    float value() const { return envelope; }
    float attackShare() const { return attack; }
    float releaseShare() const { return release; }

private:
    float attack = 1.0f;
    float release = 1.0f;
    float envelope = 0.0f;
};

// The envelope's level in dB as the gain laws read it: -100 dB below 1e-5,
// so silence never reaches the logarithm.
inline float compressorLevelDb(float envelope)
{
    return envelope < 1e-5f ? -100.0f : 20.0f * std::log10(envelope);
}
