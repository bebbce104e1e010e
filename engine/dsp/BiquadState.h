#pragma once

/** The coefficients of one second-order section, for y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2]
    - a1 y[n-1] - a2 y[n-2] (a0 = 1), with the sample rate they were designed for. */
struct BiquadCoefficients
{
    /** BiquadCoefficients: the sample rate the design is for, an input of the design. */
    float sampleRate = 44100.0f;
    /** BiquadCoefficients: feedback taps. */
    float a1 = 0.0f, a2 = 0.0f;
    /** BiquadCoefficients: feed-forward taps. */
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

/** The state of one second-order section of a BiquadFilter. */
class BiquadState
{
public:
    virtual ~BiquadState() = default;

    /** BiquadState: forgets the section's memory, so it restarts from silence. */
    virtual void reset() = 0;

    /** BiquadState: hands the section a new design (sections that take their coefficients when
        they filter may ignore it). */
    virtual void setCoefficients (const BiquadCoefficients& coefficients) = 0;
};
