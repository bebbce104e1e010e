/*
 * Checks that Gain scales samples by a decibel level, given either as one value or as a per-sample
 * buffer, including buffers longer than one block. It also checks that PeakMeter reports a
 * channel's peak in dB plus 100, floored at 0, over a sliding window of the last 1024 samples for
 * channels 0 and 1.
 */
#include "engine/dsp/Gain.h"
#include "engine/dsp/PeakMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
GainParameters constantGain (float db)
{
    GainParameters parameters;
    parameters.gainDb.value = db;
    return parameters;
}

// Only a pointer is stored, so the vector must outlive every use of the returned parameters.
GainParameters gainBuffer (const std::vector<float>& db)
{
    GainParameters parameters;
    parameters.gainDb.buffer = db.data();
    parameters.gainDb.useBuffer = true;
    return parameters;
}
} // namespace

TEST (Gain, ScalesByTheLevelInDecibelsInBothForms)
{
    struct Case { float db; double expected; double tolerance; };
    // For example, -46 dB gives 10^(-2.3) ≈ 0.0050119, and -100 dB gives 1e-5.
    const Case cases[] = {
        { 0.0f, 1.0, 0.0 },               // exactly the float nearest 1
        { -46.0f, 0.0050119, 1.0e-7 },    // the kick volume's minimum
        { -6.0f, std::pow (10.0, -6.0 / 20.0), 1.0e-6 },
        { 12.0f, std::pow (10.0, 12.0 / 20.0), 1.0e-5 },
        { -100.0f, 1.0e-5, 1.0e-10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        Gain gain;

        std::vector<float> constantForm (64, 1.0f);
        gain.process (constantForm.data(), 64, constantGain (c.db));

        // A level that moves goes through the per-sample form; one that holds still may not.
        std::vector<float> perSample (64, 1.0f), steady (64, 1.0f);
        std::vector<float> levels (64, c.db);

        // Every odd sample is set to -20 dB (gain 0.1), so the level changes from sample to
        // sample.
        for (size_t i = 1; i < levels.size(); i += 2)
            levels[i] = -20.0f;

        gain.process (perSample.data(), 64, gainBuffer (levels));
        gain.process (steady.data(), 64, gainBuffer (std::vector<float> (64, c.db)));

        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_NEAR (constantForm[i], c.expected, c.tolerance);
            EXPECT_NEAR (steady[i], c.expected, c.tolerance);
            EXPECT_NEAR (perSample[i], i % 2 == 0 ? c.expected : 0.1, i % 2 == 0 ? c.tolerance : 1.0e-7);
        }
    }
}

TEST (Gain, FollowsAPerSampleLevelOverCallsLongerThanItsWorkBuffer)
{
    Gain gain;
    // 5000 samples is longer than one internal block, so the gain must stay aligned with its level
    // buffer across the block boundaries.
    const unsigned count = 5000;
    std::vector<float> levels (count), signal (count, 2.0f);

    for (unsigned i = 0; i < count; ++i)
        levels[i] = -40.0f + 40.0f * (float) i / (float) count;

    gain.process (signal.data(), count, gainBuffer (levels));

    for (unsigned i = 0; i < count; i += 97)
        EXPECT_NEAR (signal[i], 2.0 * std::pow (10.0, levels[i] / 20.0), 1.0e-5) << i;

    std::vector<float> untouched (8, 3.0f);
    // A count of 0 must leave the buffer untouched.
    gain.process (untouched.data(), 0, constantGain (-20.0f));
    EXPECT_EQ (untouched[0], 3.0f);
}

TEST (PeakMeter, ReportsThePeakInDecibelsPlus100FlooredAtZero)
{
    struct Case { float amplitude; float expected; };
    // For example, -0.001 gives -60 + 100 = 40 (the sign is ignored), and 1e-6 gives -120 + 100 =
    // -20, which floors to 0.
    const Case cases[] = { { 0.0f, 0.0f }, { 1.0f, 100.0f }, { -0.001f, 40.0f },
                           { 0.5f, 93.9794f }, { 1.0e-6f, 0.0f }, { 1.0e-7f, 0.0f } };

    for (const auto& c : cases)
    {
        PeakMeter meter;
        std::vector<float> block (256, 0.0f);
        block[100] = c.amplitude;
        meter.process (block.data(), block.size(), 0, {});
        EXPECT_NEAR (meter.getLevel (0), c.expected, 1.0e-3) << c.amplitude;
    }

    PeakMeter plain;
    // With the offset turned off the level is plain dB: 0.01 gives -40.
    plain.offset = false;
    std::vector<float> quiet (64, 0.01f);
    plain.process (quiet.data(), quiet.size(), 1, {});
    EXPECT_NEAR (plain.getLevel (1), -40.0f, 1.0e-3);
    // A channel that has not been processed reads 0.
    EXPECT_EQ (plain.getLevel (0), 0.0f);
}

TEST (PeakMeter, KeepsALoudSampleVisibleFor1024SamplesWhenFedIn64SampleBlocks)
{
    PeakMeter meter;
    std::vector<float> block (64, 0.001f);

    block[10] = 1.0f;
    meter.process (block.data(), 64, 0, {});
    block[10] = 0.001f;
    EXPECT_NEAR (meter.getLevel (0), 100.0f, 1.0e-4);

    // The loud sample is the 11th of 1024 samples; 960 more keep it inside the window.
    for (int fed = 64; fed < 1024; fed += 64)
    {
        meter.process (block.data(), 64, 0, {});
        EXPECT_NEAR (meter.getLevel (0), 100.0f, 1.0e-4) << fed;
    }

    // The 17th block makes 1088 samples, so the window is 64 to 1087 and the loud sample has
    // dropped out.
    meter.process (block.data(), 64, 0, {});
    EXPECT_NEAR (meter.getLevel (0), 40.0f, 1.0e-3);
}

TEST (PeakMeter, SeesOnlyTheLast1024SamplesOfALongCall)
{
    // The call is measured as 1024 + 1024 + 952 samples; the last 1024 are 1976 ... 2999.
    std::vector<float> signal (3000, 0.0f);
    signal[1050] = 0.9f;
    // Index 1975 is just before the window, so it must not count.
    signal[1975] = 0.5f;
    signal[2500] = 0.25f;

    PeakMeter meter;
    meter.process (signal.data(), signal.size(), 0, {});
    EXPECT_NEAR (meter.getLevel (0), 20.0f * std::log10 (0.25f) + 100.0f, 1.0e-3);

    // Moving the 0.5 to index 1976 puts it inside the window, so it now sets the level.
    signal[1976] = 0.5f;
    PeakMeter second;
    second.process (signal.data(), signal.size(), 1, {});
    EXPECT_NEAR (second.getLevel (1), 20.0f * std::log10 (0.5f) + 100.0f, 1.0e-3);

    // Channels other than 0 and 1 are not followed.
    second.process (signal.data(), signal.size(), 2, {});
    EXPECT_EQ (second.getLevel (2), 0.0f);
}
