// A knob dragged on the page while the sound plays: each move sets the value
// ("Fx.SetParameter") and reads the block back ("Fx.GetParameter",
// "Fx.GetParameterText"), as the page's knob does, and a knob turned by the
// keyboard has the page read the whole chain a few times a second (whether
// the amp was edited). None of it takes the engine lock, so the audio thread
// never finds it taken and skips no block.
#include "ChainCommandsFixture.h"

#include "Engine/EngineLock.h"

#include <atomic>
#include <thread>

namespace knob_drag_commands_test
{
using Fixture = ChainCommandsFixture;

// Plays blocks through the processor's engine until it goes.
class Playing
{
public:
    explicit Playing(vlm::mivo::IAudioProcessorManager& engine)
        : thread([this, &engine] {
              AutoBuffer inputs[2], outputs[2];
              vlm::mivo::IAudioProcessorManager::ProcessParam param;
              param.channels = 2;
              param.inputs = inputs;
              param.outputs = outputs;
              for (int c = 0; c < 2; ++c)
              {
                  inputs[c].resizeTo(64);
                  outputs[c].resizeTo(64);
              }
              while (!stopping.load())
              {
                  for (int c = 0; c < 2; ++c)
                      for (int i = 0; i < 64; ++i)
                          inputs[c].data[i] = outputs[c].data[i] = (i % 16 < 8) ? 0.1f : -0.1f;
                  engine.Process(&param);
                  played.fetch_add(1);
              }
          })
    {
    }
    ~Playing()
    {
        stopping.store(true);
        thread.join();
    }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;

    // Returns once `more` blocks have played; false when none came for 20 s.
    bool playsOn(long more) const
    {
        const long target = played.load() + more;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (played.load() < target)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

private:
    std::atomic<bool> stopping{false};
    std::atomic<long> played{0};
    std::thread thread;
};

Json::Value knob(const std::string& id, int index, double value)
{
    Json::Value made(Json::objectValue);
    made["id"] = id;
    made["index"] = index;
    made["value"] = value;
    return made;
}

TEST_F(Fixture, ADraggedKnobAndThePagesReadsTakeNoEngineLock)
{
    addBlock("mivo.preamp");
    addBlock("mivo.cab2");
    constexpr int kGain = 13;
    vlm::mivo::IAudioProcessorManager& engine = processor.getEngine();
    const Playing audio(engine);
    ASSERT_TRUE(audio.playsOn(2)) << "the audio thread played no block";
    const long skippedBefore = engine.blocksPlayedAgain();
    const long takingsBefore = vlm::mivo::engineLockTakings();
    for (int move = 0; move <= 40; ++move)
    {
        const double value = move / 40.0;
        ASSERT_EQ(call("Fx.SetParameter", knob("mivo.preamp", kGain, value)), true);
        EXPECT_EQ(call("Fx.GetParameter", knob("mivo.preamp", kGain, 0)).asDouble(), static_cast<float>(value));
        EXPECT_TRUE(call("Fx.GetParameterText", knob("mivo.preamp", kGain, 0)).isString());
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
