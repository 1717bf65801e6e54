/*
 * Runs both tubes in one joint pass over w.
 */
#include "AmpStages/PushPullPair.h"

void PushPullPair::process(float* w, int m, bool pushPull)
{
    a.vDSP_rationalBiasDifference(b, w, m, pushPull);
}
