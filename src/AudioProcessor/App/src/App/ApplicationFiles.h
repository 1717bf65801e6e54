#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vlm::app
{
// Options of the application settings file: the product's name with the
// extension "settings", in the company folder of the user's configuration
// folder ($XDG_CONFIG_HOME/Velmora/MIVO_Amp2.settings), stored as XML.
juce::PropertiesFile::Options settingsOptions();

// The display-density flag file the probe writes: in the product's
// application-data folder.
juce::File retinaFlagFile();

// The probe program in the application's resource folder.
juce::File densityProbeProgram();
} // namespace vlm::app
