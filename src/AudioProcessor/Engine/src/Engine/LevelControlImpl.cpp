#include "Engine/LevelControlImpl.h"

#include "Core/VectorOps.h"
#include "utility/Decibels.h"

#include <algorithm>

namespace vlm::mivo
{
bool LevelControlImpl::Process(ProcessParam* param)
{
    float blockPeak = 0.0f;
    if (param->channels > 0)
    {
        const float gain = fromDb(levelDb.load());
        for (int c = 0; c < param->channels; ++c)
        {
            AutoBuffer& in = param->inputs[c];
            AutoBuffer& out = param->outputs[c];
            vops::scale(in.data, gain, in.data, in.count);
            float* o = out.resizeTo(in.count);
            vops::copy(in.data, o, in.count);
            blockPeak = std::max(blockPeak, vops::maxMagnitude(o, in.count));
        }
    }
    peak.store(blockPeak);
    return true;
}
} // namespace vlm::mivo
