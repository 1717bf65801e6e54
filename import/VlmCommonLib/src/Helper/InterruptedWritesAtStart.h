#pragma once

// What a killed run left half written, cleared before anything reads the
// program's folders (Files/InterruptedWrites.h): the documents folder with
// the amp library, the block presets, the impulse-response library and the
// settings; the application-data folder with the logs; and the settings file's
// own folder. Answers how many entries were removed or put back, and logs it.
namespace vlm
{
int clearInterruptedWritesAtStart();
} // namespace vlm
