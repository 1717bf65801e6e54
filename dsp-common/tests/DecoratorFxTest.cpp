// A decorator forwards every operation to the effect it wraps, the
// preparations the engine makes ahead of an edit or a block included.
#include "Core/DecoratorFx.h"
#include "Core/FxCommon.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace decorator_fx_test
{
class ConstantFx : public FxCommon
{
public:
    int getNumParameters() override { return 3; }
    IFxCommon::TypeAndValueList getParameterTypeAndValueList(int) override { return {1, {0.0f, 0.001f}}; }
    void setParameter(int index, float value) override { last = {index, value}; }
    std::pair<int, float> last{-1, 0.0f};
};

class RenamingDecorator : public DSPLib::DecoratorFx
{
public:
    explicit RenamingDecorator(ConstantFx* inner) : DecoratorFx(inner, true) {}
};

TEST(DecoratorFx, ForwardsEverythingButTheTypeList)
{
    auto* inner = new ConstantFx;
    RenamingDecorator d(inner);
    EXPECT_EQ(d.getNumParameters(), 3);
    d.setParameter(2, 0.5f);
    EXPECT_EQ(inner->last, (std::pair<int, float>{2, 0.5f}));
    EXPECT_EQ(d.getParameterTypeAndValueList(0).first, 0);
    EXPECT_EQ(d.getParameterName(1), L"1");
    d.setBpm(90.0f);
    EXPECT_EQ(inner->bpm(), 90.0f);
}

// Takes every preparation and notes it, in order.
class PreparingProbe : public ConstantFx, public PreparesForBlocks, public PreparesParameters, public PreparesBinaryData
{
public:
    struct Call
    {
        char kind; // 'B'locks, 'P'arameter, 'D'ata
        int first;
        float value;
        const void* data;
        int size;
        bool operator==(const Call&) const = default;
    };

    void prepareForBlocks(int longestBlock) override { calls.push_back({'B', longestBlock, 0.0f, nullptr, 0}); }
    void prepareParameter(int index, float value) override { calls.push_back({'P', index, value, nullptr, 0}); }
    void prepareBinaryData(int dataId, const void* data, int size) override
    {
        calls.push_back({'D', dataId, 0.0f, data, size});
    }

    std::vector<Call> calls;
};

class Face : public DSPLib::DecoratorFx
{
public:
    explicit Face(IFxCommon* inner) : DecoratorFx(inner, true) {}
};

// Through the engine's own entry points, on a decorator and on a decorator of
// a decorator: the wrapped effect gets each preparation once, as given, and
// nothing is set by it.
TEST(DecoratorFx, ForwardsEveryPreparation)
{
    const float response[3] = {1.0f, 0.5f, 0.25f};
    for (const int depth : {1, 2})
    {
        auto* probe = new PreparingProbe;
        IFxCommon* outer = probe;
        for (int k = 0; k < depth; ++k)
            outer = new Face(outer);

        prepareForBlocksOf(*outer, 512);
        prepareParameterOf(*outer, 2, 0.25f);
        prepareBinaryDataOf(*outer, 7, response, static_cast<int>(sizeof(response)));

        const std::vector<PreparingProbe::Call> expected = {
            {'B', 512, 0.0f, nullptr, 0},
            {'P', 2, 0.25f, nullptr, 0},
            {'D', 7, 0.0f, response, static_cast<int>(sizeof(response))},
        };
        EXPECT_EQ(probe->calls, expected) << "depth " << depth;
        EXPECT_EQ(probe->last, (std::pair<int, float>{-1, 0.0f})) << "depth " << depth;
        delete outer;
    }
}

// A wrapped effect that prepares nothing takes the calls as no-ops.
TEST(DecoratorFx, PreparationsPassOverAnEffectThatTakesNone)
{
    auto* inner = new ConstantFx;
    Face d(inner);
    const float response[1] = {1.0f};
    prepareForBlocksOf(d, 256);
    prepareParameterOf(d, 1, 0.5f);
    prepareBinaryDataOf(d, 0, response, static_cast<int>(sizeof(response)));
    EXPECT_EQ(inner->last, (std::pair<int, float>{-1, 0.0f}));
}
} // namespace decorator_fx_test
