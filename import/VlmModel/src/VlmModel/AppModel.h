#pragma once

#include "VlmModel/VlmModel.h"

#include <functional>
#include <string>

class BottomBarModel;
class BrowsePathModel;
class ProjectModel;

// The root of the application state: the project with its amp document, the
// browse path, the bottom bar and the preview flag. Its JSON, without the
// preview flag and the settings, is the audio processor's saved state.
class AppModel : public VlmModel
{
public:
    // Amp id -> the category folder that holds it; the amp library service
    // installs it, and reading a state needs it.
    std::function<std::string(const std::string& ampId)> categoryPathCallback;

    AppModel();
    VlmDictionary defaults() override;
    ~AppModel() override;
    std::string description() const override;
    // Reads the project, the bottom bar and the browse path, then the open
    // amp's record the project keeps for the last browsed amp (see
    // Amp2Model::restoredRecord). A state without that record (an older
    // build's) points the amp document at the last browsed amp, or at the
    // default amp when that one is gone (an empty name then reads "Untitled").
    bool deserializeJson(const Json::Value& json) override;
    // The last browse item naming an amp (or the first item) names the open
    // amp, so builds that restore from the browse path find it too.
    Json::Value serializeToJson() const override;

    ProjectModel* project() const;
    BrowsePathModel* browsePath() const;
    BottomBarModel* bottomBar() const;
    // Reads the bundle's default state and loads the default amp; false when
    // either fails.
    bool loadDefault();
};
