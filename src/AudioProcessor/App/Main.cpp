// MIVO AMP 2: the application's entry. The JUCE application machinery makes
// MivoPluginStandalone and runs the message loop until the program quits.
#include "App/MivoPluginStandalone.h"

START_JUCE_APPLICATION(MivoPluginStandalone)
