#pragma once

#include <functional>

namespace vlm::mivo
{
// Copying the factory amps, local presets and impulse responses into the
// user's documents folder belongs to the amp library; the engine runs the
// installer that library registers, once, when an engine is constructed.
void setFactoryContentInstaller(std::function<void()> installer);
void runFactoryContentInstaller();
} // namespace vlm::mivo
