/*
 * Shifts pitch up by squeezing H input samples into the newest 64 places of the analysis frame and
 * overlapping the synthesised frames by hop H, so input and output counts match.
 */
#include "Pitch/PvPitchShiftUp.h"

#include <algorithm>

void PvPitchShiftUp::setSemitone(float semitones)
{
    targetSemitone = std::clamp(semitones, 0.0f, 24.0f);
}

void PvPitchShiftUp::runIteration()
{
    input.read(hopChunk.data, H);
    hopResampler.setParameter(1, 1.0f / ratio);
    hopResampler.process_fixed_outsize(hopChunk.data, analysisFrameData() + analysisOverlap, H, analysisHop);

    analyseFrame(magnitude.data, kBins);
    synthesise(magnitude.data, kBins);
    crossfadeWithPrevious();

    seamBegin();
    if (gliding())
    {
        seamRamp(64);
        if (smoothed > 10.0f)
        {
            // Large upward glides click at the join: average across it.
            const float* s = seam.data;
            float* cur = currentFrame();
            cur[0] = (s[15] + s[16] + s[17]) * 0.3333f;
            cur[1] = (s[16] + s[17] + s[18]) * 0.3333f;
            cur[2] = (s[17] + s[18] + s[19]) * 0.3333f;
            seamBegin();
        }
    }
    seamEnd();

    output.write(currentFrame(), H);
    flipSelectors();
    slideFrame();
    // Last, because core_process() checked the input count against this H; a larger H before the
    // read could ask for more than is there.
    glideStep();
}
