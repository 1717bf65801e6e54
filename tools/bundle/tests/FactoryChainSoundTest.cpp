// Every factory chain makes finite, audible sound through the engine.
#include "Bundle/FactoryAmps.h"
#include "Lib/FxRegistry.h"
#include "Renderer/ChainRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace factory_chain_sound_test
{
TEST(FactoryChainSound, EveryFactoryChainRendersFiniteNonSilentSound)
{
    DSPLib::initFactories();
    constexpr int kRate = 48000;
    juce::AudioBuffer<float> input(1, kRate / 2);
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.setSample(0, i, 0.3f * std::sin(2.0f * juce::MathConstants<float>::pi * 196.0f * static_cast<float>(i) / kRate));

    for (const auto& amp : bundle::factoryAmps())
    {
        ChainRenderer renderer(kRate, 256);
        std::string error;
        ASSERT_TRUE(renderer.loadChain(bundle::chainDocument(amp)["sigPath"], error)) << amp.name << ": " << error;
        renderer.settle();
        const RenderResult result = renderer.render(input, 0);
        double energy = 0.0;
        bool finite = true;
        for (int ch = 0; ch < result.output.getNumChannels(); ++ch)
            for (int i = 0; i < result.output.getNumSamples(); ++i)
            {
                const float s = result.output.getSample(ch, i);
                finite = finite && std::isfinite(s);
                energy += static_cast<double>(s) * s;
            }
        EXPECT_TRUE(finite) << amp.name;
        // -80 dBFS RMS: well above the engine's silence, far below any amp.
        const double rms = std::sqrt(energy / (2.0 * result.output.getNumSamples()));
        EXPECT_GT(rms, 1e-4) << amp.name;
    }
}
} // namespace factory_chain_sound_test
