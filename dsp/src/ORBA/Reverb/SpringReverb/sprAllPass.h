#pragma once

// One second-order section of the spring's dispersion chain, sample by
// sample, in double precision: y = b0 x + b1 x1 + b2 x2 - (a1 y1 + a2 y2).
// Owners give a section an all-pass row with setCoeffs() before the first
// sample. The start coefficients have b0 at 3 (not 1), so a section never
// given a row triples its input.
class sprAllPass
{
public:
    virtual ~sprAllPass() = default;

    double tick(double x) { return computeSample(x); }
    virtual double computeSample(double x);

    virtual void setCoeffs(double b0, double b1, double b2, double a1, double a2);
    // Back to the start coefficients: b0 = 3, the rest 0.
    void loadStartCoeffs() { setCoeffs(3.0, 0.0, 0.0, 0.0, 0.0); }

    // All state finite (a non-finite sample poisons the recursion).
    bool stateIsFinite() const { return (x1 + x2 + y1 + y2) * 0.0 == 0.0; }
    // The state back to zero; the coefficients stay.
    void reset();

    double lastInput() const { return in; }
    double lastOutput() const { return out; }

protected:
    double in = 0.0, x1 = 0.0, x2 = 0.0;
    double out = 0.0, y1 = 0.0, y2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double b0 = 3.0, b1 = 0.0, b2 = 0.0;
};
