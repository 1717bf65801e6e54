/*
 * Checks the type tag and text of a VlmVariant for each kind of value, that conversions do not
 * cross kinds, and that a variant owns the model it is given.
 */
#include "VlmModel/VlmVariant.h"

#include "TestModels.h"

#include <gtest/gtest.h>

#include <memory>

TEST(VlmVariant, DescriptionOfEveryKind)
{
    struct Case
    {
        std::shared_ptr<VlmVariant> value;
        int type;
        const char* text;
    };
    // 4000000000 is above 2147483647, the largest 32-bit int, so a detour through int would change
    // the text.
    const Case cases[] = {
        {__VlmValue__<float>(0.5f), VlmVariant::Float, "0.500000"},
        {__VlmValue__<std::string>("Plexi"), VlmVariant::String, "Plexi"},
        {__VlmValue__<const char*>("abc"), VlmVariant::String, "abc"},
        {__VlmValue__<bool>(true), VlmVariant::Bool, "1"},
        {__VlmValue__<bool>(false), VlmVariant::Bool, "0"},
        {__VlmValue__<int>(-42), VlmVariant::Int, "-42"},
        {__VlmValue__<unsigned int>(4000000000u), VlmVariant::UInt, "4000000000"},
        {__VlmValue__<TestModel>(), VlmVariant::Model, "TestModel"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.value->type(), c.type) << c.text;
        EXPECT_EQ(c.value->description(), c.text);
    }
}

TEST(VlmVariant, ConversionsReadTheirOwnSlotWithoutConverting)
{
    const VlmVariant number(3);
    EXPECT_EQ(static_cast<int>(number), 3);
    // The float and text slots were never filled: nothing converts between kinds.
    EXPECT_EQ(static_cast<float>(number), 0.0f);
    // The result is "" and not "3"; the text of a number comes from description().
    EXPECT_EQ(static_cast<std::string>(number), "");
    EXPECT_EQ(static_cast<VlmModel*>(number), nullptr);
}

TEST(VlmVariant, ModelLivesAsLongAsTheLastHolderOfItsVariant)
{
    bool deleted = false;
    auto* model = new TestModel();
    model->init();
    // The flag is written when the model dies, so it has to outlive every holder.
    model->deletedFlag = &deleted;
    // Ownership passes to the variant here; the test must not delete the model itself.
    auto holder = std::make_shared<VlmVariant>(static_cast<VlmModel*>(model));
    auto second = holder;
    holder.reset();
    EXPECT_FALSE(deleted);
    second.reset();
    EXPECT_TRUE(deleted);
}
