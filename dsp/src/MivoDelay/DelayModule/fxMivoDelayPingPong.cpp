/*
 * Runs the two lines sample by sample in one loop, since each needs the other's previous echo.
 */
#include "MivoDelay/DelayModule/fxMivoDelayPingPong.h"

fxMivoDelayPingPong::fxMivoDelayPingPong()
{
    start();
}

void fxMivoDelayPingPong::prepareForRate()
{
    prepareLines(true);
}

void fxMivoDelayPingPong::onBpmChanged()
{
    // Goes first because rightTarget() is half of the target it leaves; the right line then jumps
    // to that time instead of gliding.
    PedalDelayFrame::onBpmChanged();
    channels[1].delay = rightTarget();
}

void fxMivoDelayPingPong::runDelayLoops(int lines, const float* const* in, float* const* echoes, int n)
{
    Channel& left = channels[0];
    Channel& right = channels[1];
    const float rightGoal = rightTarget();
    const float* rightIn = lines > 1 ? in[1] : in[0];
    for (int i = 0; i < n; ++i)
    {
        glideDelay(left, target, target, 1e-4f);
        glideDelay(right, rightGoal, rightGoal, 1e-4f);
        // Crossed feedback: each line takes the other's last echo.
        const float fedLeft = right.last;
        // Both last echoes are picked up before loopSample overwrites them below, so the two sides
        // cross with the same one-sample lag.
        const float fedRight = left.last;
        left.line.write(in[0][i] + feedback * fedLeft);
        right.line.write(rightIn[i] + feedback * fedRight);
        const float yL = loopSample(left, left.line.read(left.delay));
        const float yR = loopSample(right, right.line.read(right.delay));
        if (lines > 1)
        {
            echoes[0][i] = wet * yL;
            echoes[1][i] = wet * yR;
        }
        else
        {
            echoes[0][i] = (yL + yR) * 0.5f * wet;
        }
    }
}
