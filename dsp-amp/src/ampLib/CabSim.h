#pragma once

#include "Core/LibCommon.h"
#include "Fir/RealtimeFir.h"


// Convolution with one of the 49 responses of the main collection, at the
// running rate's table. The fixed amplifier models and the legacy cabinet use
// it. Row 0 switches the convolution off.
class CabSim : public LibCommon
{
public:
    CabSim();

    // Row 0 off, any other row on; then, at a rate with tables, the row's
    // response with the rate's tap count (the first L stored samples). At
    // another rate, or for a row past the table, the response stays.
    void setType(unsigned row);
    // Editing thread, without the engine lock: cuts the response a coming
    // setType(row) plays, for it to adopt.
    void prepareType(unsigned row);
    // Uses the first n taps, held within 1 and what is stored for the row.
    void setFirLength(int n);
    // Row int(x * 48) (x held within 0..1), keeping the on/off state.
    void setTypeFloat(float x);
    // Name of row 0 of the 44100 Hz table.
    const char* getName() const;

    // Audio thread: off copies in to out; in and out may be the same buffer.
    void vDSP_firProcess(const float* in, float* out, unsigned n);
    // Audio thread: the convolution restarts from silence.
    void reset() { fir.reset(); }

    // The running selection (message thread's view), for owners and tests.
    bool isOn() const { return on; }
    int firLength() const { return fir.length(); }
    const float* taps() const { return fir.tapData(); }
    int responsesCut() const { return fir.responsesCut(); }

    // Taps used at each stored rate, in the catalogue's rate order.
    static int tapsForRateIndex(int rateIndex);

private:
    void select(unsigned row);

    RealtimeFir fir;
    // Made by prepareType: row `preparedRow` at the rate of `preparedRate`'s table.
    RealtimeFir::Prepared prepared;
    unsigned preparedRow = 0;
    int preparedRate = -1;
    bool on = false;
};
