/*
 * Defines the shared sample rate, 44100 until setSampleRate, and the circle constants.
 */
#include "Core/LibCommon.h"

float LibCommon::sampleRate = 44100.0f;
const float LibCommon::pi = 3.1415927f;
const float LibCommon::twoPi = 6.2831855f;
