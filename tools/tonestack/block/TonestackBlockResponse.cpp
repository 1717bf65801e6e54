/*
 * Probes a temporary Tonestack stage: sets its type and knobs, reads its coefficients and turns
 * them into levels in dB, under a global sample rate that is changed meanwhile, so probes at
 * different rates must not overlap.
 */
#include "TonestackBlockResponse.h"

#include "ThreeBand.h"

#include "Tables/Tonestack.h"

#include <cmath>

namespace tonegen
{
namespace
{
// The block reads the process-wide rate: set it for the probe, put it back after.
class ScopedRate
{
public:
    explicit ScopedRate(double rate) : saved(LibCommon::sampleRate) { LibCommon::sampleRate = float(rate); }
    ~ScopedRate() { LibCommon::sampleRate = saved; }
    ScopedRate(const ScopedRate&) = delete;
    ScopedRate& operator=(const ScopedRate&) = delete;

private:
    float saved;
};
} // namespace

TonestackBlockResponse::TonestackBlockResponse(int type, double rate) : type(type), rate(rate)
{
}

std::vector<double> TonestackBlockResponse::levelsDb(double bass, double mid, double treble,
                                                     const std::vector<double>& hz) const
{
    // Comes before the stage, so the rate is set when the stage is built and restored after it is
    // destroyed, also on an exception.
    const ScopedRate scope(rate);
    Tonestack stage;
    stage.setType(type);
    stage.setKnobs(float(bass), float(mid), float(treble));
    float v[kTonestackValues];
    stage.getCoefficients(v);
    const StageValues values{v[0], v[1], v[2], v[3], v[4]};
    std::vector<double> db;
    db.reserve(hz.size());
    // The floor of 1.0e-12 stops at -240 dB, where a zero response would give minus infinity.
    for (double f : hz)
        db.push_back(20.0 * std::log10(std::max(std::abs(digitalResponse(values, f, rate)), 1.0e-12)));
    return db;
}
} // namespace tonegen
