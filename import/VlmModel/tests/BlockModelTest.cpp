/*
 * Exercises a BlockModel bound to a recording engine block and checks which reads and writes pass
 * through to the engine and which stay in the model's own entries. BoundBlock gives a test a fresh
 * model with its engine block. The test then acts on the model and looks at the recorded calls, or
 * changes the engine directly and looks at what the model reports. Event recorders and captured
 * log lines show the side effects. The last two tests cover static tables and need no bound block.
 */
#include "VlmModel/BlockModel.h"

#include "FakeEngine.h"
#include "LogCapture.h"
#include "TestModels.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BlockModel, DefaultsAndDescription)
{
    BoundBlock block("mivo.preamp");
    EXPECT_EQ(block.model->description(), "mivo.preamp");
    EXPECT_EQ(block.model->getStr("name"), "Untitled");
    EXPECT_EQ(block.model->getStr("selected"), "false");
    EXPECT_FALSE(block.model->isActive());
    EXPECT_EQ(block.model->paramCount(), 10);
    EXPECT_EQ(block.model->paramValueString(4), "value 4");
}

TEST(BlockModel, ParameterPropertiesReadTheEngineNotTheStoredEntry)
{
    BoundBlock block("mivo.preamp");
    block.model->setParamValueTo(0.25f, 3, nullptr);
    block.engine->setParam(3, 0.75f); // changed behind the model's back
    // Two ways of reading differ here: get() asks the engine and sees 0.75, while operator[]
    // returns the entry that setParamValueTo stored, still 0.25.
    EXPECT_FLOAT_EQ(static_cast<float>(*block.model->get("#3")), 0.75f);
    EXPECT_FLOAT_EQ(block.model->paramValueForIndex(3), 0.75f);
    EXPECT_FLOAT_EQ(static_cast<float>(*(*block.model)["#3"]), 0.25f);
    EXPECT_EQ(BlockModel::propertyNameForParamIndex(3), "#3");
}

TEST(BlockModel, ReadingPastTheLastParameterLogsAndGivesZero)
{
    // The capture must be open before the reads, because it only keeps lines logged during its
    // lifetime.
    LogCapture log;
    BoundBlock block("mivo.preamp");
    // With ten parameters the valid indices are 0 to 9, so 99 and -1 miss on either side. The
    // result is still a value object, which the dereference relies on.
    EXPECT_EQ(static_cast<float>(*block.model->get("#99")), 0.0f);
    EXPECT_EQ(static_cast<float>(*block.model->get("#-1")), 0.0f);
    EXPECT_EQ(log.count("accessing param index #99 out of bound"), 1);
    EXPECT_EQ(log.count("accessing param index #-1 out of bound"), 1);
}

TEST(BlockModel, SettingAParameterWritesTheEngineAndFiresWithTheSender)
{
    BoundBlock block("mivo.preamp");
    EventRecorder recorder;
    block.model->onPropertyChange("#2", &recorder, recorder.callback());
    // The sender is compared by address alone, so the value 2 plays no part in the expectations.
    unsigned char flags = 2;
    block.model->setParamValueTo(0.4f, 2, &flags);
    block.model->setParamValueTo(0.6f, 2, nullptr);
    ASSERT_EQ(block.engine->setParamCalls.size(), 2u);
    EXPECT_EQ(block.engine->setParamCalls[0], std::make_pair(2, 0.4f));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].sender, &flags);
    // The old value is the entry stored before: none the first time.
    EXPECT_EQ(VlmDictionaryGet(recorder.calls[0].payload, "oldValue"), nullptr);
    EXPECT_FLOAT_EQ(dict_value<float>(recorder.calls[1].payload, "oldValue"), 0.4f);
}

TEST(BlockModel, AWritePastTheLastParameterReachesTheEngineAndStillFires)
{
    BoundBlock block("mivo.preamp");
    EventRecorder recorder;
    block.model->onPropertyChange("#12", &recorder, recorder.callback());
    // The fake block records a call before its own range check, so one recorded call proves that
    // the model passed index 12 on although there are only ten parameters.
    block.model->setParamValueTo(0.5f, 12, nullptr);
    EXPECT_EQ(block.engine->setParamCalls.size(), 1u); // the engine block logs and ignores it
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST(BlockModel, IsActiveSwitchesTheEngineOnlyWhenItsStateDiffers)
{
    BoundBlock block("mivo.preamp");
    EventRecorder recorder;
    block.model->onPropertyChange("isActive", &recorder, recorder.callback());
    block.model->activate();
    block.model->activate();
    EXPECT_EQ(block.engine->activateCalls, 1);
    EXPECT_TRUE(block.model->isActive());
    block.model->deactivate();
    block.model->deactivate();
    EXPECT_EQ(block.engine->deactivateCalls, 1);
    // All four calls fire the event, including the two that found the engine already in the wanted
    // state.
    EXPECT_EQ(recorder.calls.size(), 4u);
    // "isActive" is read from the engine.
    block.engine->activate();
    EXPECT_TRUE(block.model->getBool("isActive"));
}

TEST(BlockModel, ValuesOfTheWrongKindDoNotReachTheEngine)
{
    LogCapture log;
    BoundBlock block("mivo.preamp");
    // An int for a float parameter and a text for a flag are both refused, with one log line each,
    // which makes the count of 2 below.
    block.model->set("#1", __VlmValue__<int>(1));
    block.model->set("isActive", __VlmValue__<std::string>("true"));
    EXPECT_TRUE(block.engine->setParamCalls.empty());
    EXPECT_EQ(block.engine->activateCalls, 0);
    EXPECT_EQ(log.count("takes a"), 2);
}

TEST(BlockModel, OnlyTheTextTrueIsSelected)
{
    struct Case
    {
        std::shared_ptr<VlmVariant> selected;
        bool isSelected;
    };
    // The match is exact: it respects case and converts neither "1" nor a real bool. This is why
    // select() has to store the text and not a flag.
    const Case cases[] = {
        {__VlmValue__<std::string>("true"), true}, {__VlmValue__<std::string>("True"), false},
        {__VlmValue__<std::string>("1"), false},   {__VlmValue__<std::string>(""), false},
        {__VlmValue__<bool>(true), false},
    };
    BoundBlock block("mivo.preamp");
    for (const auto& c : cases)
    {
        block.model->set("selected", c.selected);
        EXPECT_EQ(block.model->isSelected(), c.isSelected) << c.selected->description();
    }
    block.model->select();
    EXPECT_EQ(block.model->getStr("selected"), "true");
    block.model->unselect();
    EXPECT_EQ(block.model->getStr("selected"), "false");
}

TEST(BlockModel, OwnsItsEngineBlock)
{
    // The flags live outside the inner scope because the fake blocks write to them from their
    // destructors, the second one only when that scope ends.
    bool firstDeleted = false, secondDeleted = false;
    {
        BoundBlock block("mivo.preamp");
        block.engine->deletedFlag = &firstDeleted;
        auto* second = new FakeEngineBlock("mivo.preamp");
        second->deletedFlag = &secondDeleted;
        block.model->setCore(block.engine); // binding the same block again keeps it
        EXPECT_FALSE(firstDeleted);
        block.model->setCore(second);
        // Binding another block deletes the former one at once, so block.engine dangles from here
        // on and only the model may be used.
        EXPECT_TRUE(firstDeleted);
        EXPECT_EQ(block.model->core(), second);
    }
    EXPECT_TRUE(secondDeleted);
}

TEST(BlockModel, EngineIdsOfNumberedEqInstances)
{
    struct Case
    {
        const char* blockId;
        const char* engineId;
    };
    // Only the two eq families lose a trailing digit. The row with eq5 shows that this is not
    // limited to 1 and 2, the cab2 row that other ids keep theirs, and the one-letter id covers a
    // text shorter than either family name.
    const Case cases[] = {
        {"mivo.eq1", "mivo.eq"},
        {"mivo.eq2", "mivo.eq"},
        {"mivo.peaveyeq1", "mivo.peaveyeq"},
        {"mivo.peaveyeq2", "mivo.peaveyeq"},
        {"mivo.eq", "mivo.eq"},
        {"mivo.peaveyeq", "mivo.peaveyeq"},
        {"mivo.eq5", "mivo.eq"},
        {"mivo.preamp", "mivo.preamp"},
        {"mivo.cab2", "mivo.cab2"},
        {"q", "q"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockModel::engineIdForBlockId(c.blockId), c.engineId) << c.blockId;
}

TEST(BlockModel, BlockNameTable)
{
    // Looking entries up by plain number as well as by enumerator pins the numeric keys, so
    // renumbering the blocks fails here.
    const auto& table = BlockModel::BLOCK_NAME_TABLE;
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(table.at(BlockModel::EQ), "mivo.eq");
    EXPECT_EQ(table.at(1), "mivo.peaveyeq");
    EXPECT_EQ(table.at(BlockModel::TONESTACK), "mivo.tonestack");
    EXPECT_EQ(table.at(BlockModel::POWERAMP), "mivo.poweramp");
    EXPECT_EQ(table.at(11), "mivo.bluespoweramp");
    EXPECT_EQ(table.at(18), "mivo.IRLoader");
    EXPECT_EQ(table.at(20), "mivo.toneMatching");
}
