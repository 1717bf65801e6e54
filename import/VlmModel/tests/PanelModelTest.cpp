/*
 * Reads a control panel from JSON into a model that holds a list of controls and a set of text
 * settings, then checks what is written back, which change events fire and how malformed input is
 * reported. Reading replaces the control list as a whole, whereas settings missing from the
 * document keep their earlier values.
 */
#include "VlmModel/ControlModel.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/VlmCollection.h"

#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "TestModels.h"

#include <gtest/gtest.h>

namespace
{
// Both casts are unchecked, so "elements" must hold a collection. The panel needs init() first,
// because the result of get() is dereferenced without a null test.
VlmCollection* elementsOf(const PanelModel& panel)
{
    return static_cast<VlmCollection*>(static_cast<VlmModel*>(*panel.get("elements")));
}

// One paramID is a number and the other a string, so that both forms are read.
const char* const kTwoControls = R"({
    "templateId": "T1", "panel": "black", "corner": "round", "cover": "tolex",
    "case_material": "wood", "handler": "leather", "brand": "Velmora",
    "elements": {"items": [
        {"type": "knob", "paramID": 3, "indexID": "mivo.preamp", "res": "k1", "position": "10,20"},
        {"type": "switch", "paramID": "0", "indexID": "mivo.cab", "res": "s1", "position": "30,20"}
    ]}
})";
} // namespace

TEST(PanelModel, ReadsControlsAndSettingsAndWritesThemBackInOrder)
{
    PanelModel panel;
    panel.init();
    EXPECT_TRUE(panel.deserializeJson(parseJson(kTwoControls)));
    VlmCollection* controls = elementsOf(panel);
    ASSERT_EQ(controls->length(), 2);
    const VlmModel* first = static_cast<VlmModel*>(*controls->at(0));
    EXPECT_EQ(first->description(), "ControlModel");
    EXPECT_EQ(first->getStr("paramID"), "3"); // a number in the document is read as its text
    EXPECT_EQ(panel.get("elements")->type(), VlmVariant::Model);
    EXPECT_EQ(panel.getStr("case_material"), "wood");

    const Json::Value written = panel.serializeToJson();
    Json::Value expected = parseJson(kTwoControls);
    // The number 3 is written back as text, the one difference from the input.
    expected["elements"]["items"][0]["paramID"] = "3";
    EXPECT_EQ(written, expected);
}

TEST(PanelModel, ADocumentWithoutElementsGivesAnEmptyControlList)
{
    PanelModel panel;
    panel.init();
    ASSERT_TRUE(panel.deserializeJson(parseJson(kTwoControls)));
    VlmCollection* before = elementsOf(panel);
    EXPECT_TRUE(panel.deserializeJson(parseJson(R"({"brand": "Other"})")));
    // The old list is only compared by address, never read through, after the second read has
    // replaced it.
    EXPECT_NE(elementsOf(panel), before);
    EXPECT_EQ(elementsOf(panel)->length(), 0);
    EXPECT_EQ(panel.getStr("brand"), "Other");
    EXPECT_EQ(panel.getStr("panel"), "black"); // settings absent from the document stay
}

TEST(PanelModel, ReadingFiresElementsOnceAndEverySettingEvenWhenUnchanged)
{
    PanelModel panel;
    panel.init();
    EventRecorder any;
    panel.onPropertyChange(&any, any.callback());
    ASSERT_TRUE(panel.deserializeJson(parseJson(kTwoControls)));
    // The first read is only preparation; the events counted below come from reading identical
    // content again.
    any.calls.clear();
    ASSERT_TRUE(panel.deserializeJson(parseJson(kTwoControls)));
    EXPECT_EQ(any.events(),
              (std::vector<std::string>{"change:elements", "change:brand", "change:case_material", "change:corner",
                                        "change:cover", "change:handler", "change:panel", "change:templateId"}));
}

TEST(ControlModel, AnExtraMemberIsLoggedAndTheFivePropertiesKept)
{
    LogCapture log;
    ControlModel control;
    control.init();
    EXPECT_TRUE(control.deserializeJson(parseJson(
        R"({"type": "knob", "paramID": "2", "indexID": "mivo.eq1", "res": "r", "position": "p", "color": "red"})")));
    EXPECT_EQ(log.count("property not exist: color"), 1);
    const Json::Value written = control.serializeToJson();
    // The JSON library returns member names sorted, so this order says nothing about the order of
    // writing.
    EXPECT_EQ(written.getMemberNames(), (std::vector<std::string>{"indexID", "paramID", "position", "res", "type"}));
    EXPECT_EQ(written["indexID"], Json::Value("mivo.eq1"));
}

TEST(PanelModel, AMalformedPanelIsReportedNotThrown)
{
    PanelModel panel;
    panel.init();
    // The flag starts as true, so a read that never assigned it could not pass for a reported
    // failure.
    bool read = true;
    EXPECT_NO_THROW(read = panel.deserializeJson(parseJson(R"({"elements": [1, 2]})")));
    EXPECT_FALSE(read);
    EXPECT_NO_THROW(read = panel.deserializeJson(parseJson(R"("panel")")));
    EXPECT_FALSE(read);
}
