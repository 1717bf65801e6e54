// A knob dragged on the page while the sound plays: each move sets the value
// ("Fx.SetParameter") and reads the block back ("Fx.GetParameter",
// "Fx.GetParameterText"), as the page's knob does, and a knob turned by the
// keyboard has the page read the whole chain a few times a second (whether
// the amp was edited). None of it takes the engine lock, so the audio thread
// never finds it taken and skips no block.
#include "ChainCommandsFixture.h"

#include "Engine/EngineLock.h"
#include "PlayingAudioThread.h"

namespace knob_drag_commands_test
{
using Fixture = ChainCommandsFixture;

TEST_F(Fixture, ADraggedKnobAndThePagesReadsTakeNoEngineLock)
{
    addBlock("mivo.preamp");
    addBlock("mivo.cab2");
    constexpr int kGain = 13;
    vlm::mivo::IAudioProcessorManager& engine = processor.getEngine();
    const enginetest::PlayingAudioThread audio(engine, 64);
    ASSERT_TRUE(audio.playsOn(2)) << "the audio thread played no block";
    const long skippedBefore = engine.blocksPlayedAgain();
    const long takingsBefore = vlm::mivo::engineLockTakings();
    Json::Value gain = params("id", "mivo.preamp");
    gain["index"] = kGain;
    for (int move = 0; move <= 40; ++move)
    {
        const double value = move / 40.0;
        Json::Value set = gain;
        set["value"] = value;
        ASSERT_EQ(call("Fx.SetParameter", set), true);
        EXPECT_EQ(call("Fx.GetParameter", gain).asDouble(), static_cast<float>(value));
        EXPECT_TRUE(call("Fx.GetParameterText", gain).isString());
        if (move % 10 == 0)
        {
            EXPECT_TRUE(chain().serializeToJson().isObject());
        }
    }
    EXPECT_EQ(vlm::mivo::engineLockTakings() - takingsBefore, 0);
    ASSERT_TRUE(audio.playsOn(1));
    EXPECT_EQ(engine.blocksPlayedAgain() - skippedBefore, 0);
}
} // namespace knob_drag_commands_test
