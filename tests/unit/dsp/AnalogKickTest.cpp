/*
 * Checks AnalogKick against ReferenceKick, a double-precision model of the same voice, sample by
 * sample across a table of settings, velocities, hit times, call sizes and rates. It then checks
 * the onset, peak level and timing, velocity and volume scaling, silencing by setup and reset, the
 * pitch of the tail, and the level of hits repeated for three minutes. KickRig owns one constant
 * buffer per control and wires them into an AnalogKickParameters, so each process call reads them
 * from index zero. Hits and the test bodies build the gate and velocity arrays that drive both
 * voices.
 */
#include "engine/dsp/AnalogKick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <ostream>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

double noteToHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }
// The default tune of 37 Hz becomes note 69 + 12 × log2 (37 / 440), about 26.14; the rig and the
// model both work in notes.
double hzToNote (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }
// For example, the default body level of -15 dB gives about 0.178, and -46 dB gives 0.0050119, the
// ratio the volume test expects.
double dbToLinear (double db) { return std::pow (10.0, db / 20.0); }

/** The kick's controls, at the product's defaults. */
struct KickSettings
{
    float waveform = 0.0f;
    float hardness = 0.0f;
    float tuneHz = 37.0f;
    float bodyDb = -15.0f;
    float impactDb = -3.0f;
    float punch = 50.0f;
    float punchDecayMs = 80.0f;
    float decayMs = 300.0f;
    float volumeDb = 0.0f;

    // Semitones the pitch sweep adds at the top of the pitch envelope: 30 at the default punch of
    // 50, and 12 at punch 0 (the NoPunch case).
    float sweepDepth() const { return 12.0f + 0.36f * punch; }
};

//==============================================================================
// A scalar model of the kick voice, sample by sample in double precision.

struct ReferenceEnvelope
{
    // The ramp and its rates are single-precision values: where an attack lasts a whole number
    // of samples, the sample on which the ramp meets its peak depends on that rounding.
    float x = 0.0f, peak = 0.0f;
    // lastGate finds rising edges; attacking stays true from a trigger until the ramp reaches its
    // peak.
    bool lastGate = false, attacking = false;

    // Fraction of the peak the ramp moves per sample, so a full ramp takes ms × sampleRate / 1000
    // samples: an 8 ms attack at 44100 Hz takes about 352.8 steps, and the min against peak makes
    // that 353 whole samples.
    static float rate (double ms, double sampleRate) { return (float) (1000.0 / (ms * sampleRate)); }

    // Advances one sample and returns the ramp squared. The gate only triggers: its fall is
    // ignored, so after the peak the ramp decays at the same rate whether the gate is held or not,
    // and it reaches zero decayMs later whatever the peak.
    double next (bool gate, float newPeak, double attackMs, double decayMs, double sampleRate)
    {
        // A rising gate with a positive velocity restarts the attack from the ramp's current value
        // toward the new peak; a rising gate with zero velocity changes nothing.
        if (gate && ! lastGate && newPeak > 0.0f)
        {
            attacking = true;
            peak = newPeak;
        }

        lastGate = gate;

        // Tested before stepping, so the sample that reaches the peak is returned at the peak and
        // the decay starts on the next one.
        if (attacking && peak <= x)
            attacking = false;

        if (attacking)
            x = std::min (x + peak * rate (attackMs, sampleRate), peak);
        else if (x > 0.0f)
            x = std::max (x - peak * rate (decayMs, sampleRate), 0.0f);

        // Squaring makes the level follow velocity squared, which the velocity test relies on.
        return (double) x * (double) x;
    }
};

// Mirrors the voice: a main oscillator at the swept pitch and a body oscillator an octave above
// it, both saturated and shaped by the amplitude envelope, plus an impact layer, a saturated
// cosine with its own pitch sweep and envelope.
struct ReferenceKick
{
    ReferenceKick (double sampleRate, const KickSettings& kickSettings) : rate (sampleRate), settings (kickSettings) {}

    double rate;
    KickSettings settings;
    // pitch always peaks at 1, whatever the velocity; the other three take the hit's velocity as
    // their peak.
    ReferenceEnvelope pitch, amplitude, impactPitch, impact;
    double mainPhase = 0.0, bodyPhase = 0.0, impactPhase = 0.0;
    bool lastGate = false;

    // Crossfades a cosine (blend 0) into a triangle (blend 1) with squared weights, so blend 0.5
    // gives a quarter of each. Both shapes are 1 at phase 0 and -1 at phase 0.5.
    static double wave (double phase, double blend)
    {
        const double triangle = 1.0 - 4.0 * std::min (phase, 1.0 - phase);
        return std::cos (2.0 * pi * phase) * (1.0 - blend) * (1.0 - blend) + triangle * blend * blend;
    }

    // Keeps the phase in [0, 1) after adding one sample's share of a cycle.
    static void advance (double& phase, double hz, double rate)
    {
        phase += hz / rate;
        phase -= std::floor (phase);
    }

    // All state lives in the members, so rendering in chunks gives the same samples as one long
    // call.
    void render (float* out, const float* gates, const float* velocities, size_t n)
    {
        const auto& s = settings;
        const double tune = hzToNote (s.tuneHz);
        // Hardness 0 gives a drive of 1, 30 gives 5.5 and 100 gives 51.
        const double drive = 1.0 + 50.0 * std::pow (s.hardness / 100.0, 2.0);

        for (size_t i = 0; i < n; ++i)
        {
            const bool gate = gates[i] > 0.0f;
            const float velocity = velocities[i];

            // Every hit restarts the impact layer at its own sample; a hit that finds the kick
            // silent restarts the main and body oscillators too.
            if (gate && ! lastGate)
            {
                impactPhase = 0.0;

                // amplitude.x still holds the previous sample's value here, so zero means the
                // envelope had fully decayed.
                if (amplitude.x == 0.0f)
                    mainPhase = bodyPhase = 0.0;
            }

            lastGate = gate;

            // With the envelope at its top the note is tune + sweepDepth: at the defaults about
            // 26.14 + 30 = 56.14, roughly 209 Hz, falling back to 37 Hz as the envelope decays.
            const double note = tune + pitch.next (gate, 1.0f, 8.0, s.punchDecayMs, rate) * s.sweepDepth();
            const double mainHz = noteToHz (note);
            const double bodyHz = 2.0 * mainHz;
            // The body runs at twice the main frequency, scaled by bodyDb: 0.178 of the main
            // oscillator at -15 dB.
            const double oscillators = wave (mainPhase, s.waveform) + wave (bodyPhase, s.waveform) * dbToLinear (s.bodyDb);
            // Saturation comes before the envelope, so hardness changes the waveform's shape while
            // the envelope alone sets its level.
            const double kick = std::tanh (oscillators * drive) * amplitude.next (gate, velocity, 8.0, s.decayMs, rate);

            // The impact pitch has its own 1 ms attack and 55 ms decay, peaking at the velocity,
            // and rises by up to 36 semitones above a base tied to the tuned note rather than to
            // the swept one.
            const double impactHz = 3.0 * noteToHz (tune) / (rate / 2.0)
                                  * std::pow (2.0, 36.0 * impactPitch.next (gate, velocity, 1.0, 55.0, rate) / 12.0);
            // Impact layer: a cosine through the same drive, under a 1 ms / 190 ms envelope and
            // impactDb (about 0.708 at -3 dB).
            const double pulse = std::tanh (std::cos (2.0 * pi * impactPhase) * drive)
                               * impact.next (gate, velocity, 1.0, 190.0, rate) * dbToLinear (s.impactDb);

            out[i] = (float) ((kick + pulse) * dbToLinear (s.volumeDb) * 0.767359);

            // Phases advance after the sample is written, so a restarted oscillator outputs phase
            // 0 on the hit's own sample.
            advance (mainPhase, mainHz, rate);
            advance (bodyPhase, bodyHz, rate);
            advance (impactPhase, impactHz, rate);
        }
    }
};

//==============================================================================
/** Holds constant parameter buffers and renders an AnalogKick in calls of a given size. */
struct KickRig
{
    // Each buffer holds maxCall constant values, and each process call reads from their start, so
    // no call may be longer than this.
    static constexpr size_t maxCall = 8192;

    AnalogKick kick;
    double rate;
    // tune holds a note number, not Hz, and depth holds the sweep depth in semitones.
    std::vector<float> waveform, hardness, tune, body, impact, punchDecay, depth, decay, volume;
    AnalogKickParameters parameters;

    explicit KickRig (const KickSettings& s, double sampleRate = 44100.0)
        : rate (sampleRate),
          waveform (maxCall, s.waveform), hardness (maxCall, s.hardness),
          tune (maxCall, (float) hzToNote (s.tuneHz)), body (maxCall, s.bodyDb), impact (maxCall, s.impactDb),
          punchDecay (maxCall, s.punchDecayMs), depth (maxCall, s.sweepDepth()), decay (maxCall, s.decayMs),
          volume (maxCall, s.volumeDb)
    {
        // One channel, at the rate the test asks for.
        kick.setup (1, sampleRate);
        // The parameters point into this rig's own vectors, so a copy of a KickRig would still
        // read the original's buffers.
        parameters = { waveform.data(), hardness.data(), tune.data(), body.data(), impact.data(),
                       punchDecay.data(), depth.data(), decay.data(), volume.data() };
    }

    // Splits count samples into calls of callSize, the last one shorter. process takes the
    // velocities before the gates, the reverse of this method's order.
    void render (float* out, const float* gates, const float* velocities, size_t count, size_t callSize)
    {
        for (size_t start = 0; start < count; start += callSize)
        {
            const size_t n = std::min (callSize, count - start);
            kick.process (out + start, velocities + start, gates + start, n, &parameters);
        }
    }
};

/** Gates and velocities for hits at given samples, each gate held for holdSamples. */
struct Hits
{
    std::vector<float> gates, velocities;

    // Holds that overlap or touch merge into one long gate with a single rising edge; holds
    // running past count are cut off.
    Hits (size_t count, std::initializer_list<size_t> at, float velocity, size_t holdSamples = 64)
        : gates (count, 0.0f), velocities (count, velocity)
    {
        for (const auto start : at)
            for (size_t i = start; i < std::min (count, start + holdSamples); ++i)
                gates[i] = 1.0f;
    }
};

struct KickCase
{
    const char* name;
    KickSettings settings;
    float velocity;
    std::vector<size_t> hits;
    size_t callSize;
    double rate;
    // Largest allowed absolute difference per sample.
    double tolerance = 1.0e-3;
};

// Makes gtest print a case by its name.
void PrintTo (const KickCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts from the defaults, so each case states only what it changes.
KickSettings with (std::function<void (KickSettings&)> change)
{
    KickSettings s;
    change (s);
    return s;
}

std::vector<float> renderKick (const KickSettings& settings, float velocity, size_t gateAt, size_t count,
                               size_t callSize = 64, double rate = 44100.0)
{
    KickRig rig (settings, rate);
    Hits hits (count, { gateAt }, velocity);
    // Filled with -1, so a sample that process never writes cannot pass as silence.
    std::vector<float> out (count, -1.0f);
    rig.render (out.data(), hits.gates.data(), hits.velocities.data(), count, callSize);
    return out;
}

// Largest absolute sample; 0 for an empty signal.
float peakOf (const std::vector<float>& signal)
{
    float peak = 0.0f;

    for (float s : signal)
        peak = std::max (peak, std::fabs (s));

    return peak;
}
} // namespace

//==============================================================================
class AnalogKickMatchesModel : public testing::TestWithParam<KickCase> {};

TEST_P (AnalogKickMatchesModel, SampleBySample)
{
    const auto& c = GetParam();
    // 0.45 s is 19845 samples at 44100 Hz, enough for the default 308 ms of attack and decay to
    // finish after a hit at sample 1000.
    const size_t count = (size_t) (0.45 * c.rate);

    KickRig rig (c.settings, c.rate);
    ReferenceKick model (c.rate, c.settings);

    std::vector<float> gates (count, 0.0f), velocities (count, c.velocity);

    // Gates are held for 100 samples here, longer than the 64 that Hits uses.
    for (const auto start : c.hits)
        for (size_t i = start; i < std::min (count, start + 100); ++i)
            gates[i] = 1.0f;

    std::vector<float> out (count), expected (count);

    // Engine and model get the same chunks; the model works sample by sample, so only the engine
    // could be affected by where calls split.
    for (size_t start = 0; start < count; start += c.callSize)
    {
        const size_t n = std::min (c.callSize, count - start);
        rig.kick.process (out.data() + start, velocities.data() + start, gates.data() + start, n, &rig.parameters);
        model.render (expected.data() + start, gates.data() + start, velocities.data() + start, n);
    }

    for (size_t i = 0; i < count; ++i)
        ASSERT_NEAR (out[i], expected[i], c.tolerance) << "sample " << i;

    // Without this, a case that rendered nothing would pass against a silent model.
    EXPECT_GT (peakOf (expected), 0.001f);
}

// HitAfterSilence and LongCalls place their second hit after the first has fully decayed, so the
// oscillators restart: 100 + 13583 samples ends before 15000, and with a 150 ms decay 4500 + 6968
// ends before 12000. PunchOutlastsDecay's second hit finds the amplitude silent while the 500 ms
// pitch envelope still runs.
INSTANTIATE_TEST_SUITE_P (
    Kicks, AnalogKickMatchesModel,
    testing::Values (
        KickCase { "Defaults", {}, 1.0f, { 1000 }, 64, 44100.0 },
        KickCase { "QuietHit", {}, 64.0f / 127.0f, { 1000 }, 512, 44100.0 },
        KickCase { "Quietest", with ([] (KickSettings& s) { s.volumeDb = -46.0f; }), 1.0f, { 3 }, 64, 44100.0 },
        // A drive of 51 turns the smallest phase difference into a step at every zero crossing.
        KickCase { "HardTriangle", with ([] (KickSettings& s) { s.waveform = 1.0f; s.hardness = 100.0f; }), 1.0f, { 5 }, 4096, 48000.0, 5.0e-3 },
        KickCase { "HalfBlend", with ([] (KickSettings& s) { s.waveform = 0.5f; s.hardness = 30.0f; s.tuneHz = 100.0f; s.punchDecayMs = 10.0f; }),
                   0.8f, { 700 }, 333, 96000.0 },
        KickCase { "NoPunch", with ([] (KickSettings& s) { s.punch = 0.0f; s.decayMs = 120.0f; }), 1.0f, { 0 }, 64, 8000.0 },
        KickCase { "HitWhileSounding", {}, 1.0f, { 500, 6000, 9100 }, 64, 44100.0 },
        KickCase { "HitAfterSilence", {}, 1.0f, { 100, 15000 }, 512, 44100.0 },
        KickCase { "PunchOutlastsDecay", with ([] (KickSettings& s) { s.punchDecayMs = 500.0f; s.decayMs = 100.0f; }),
                   1.0f, { 100, 12000 }, 64, 44100.0 },
        KickCase { "LongCalls", with ([] (KickSettings& s) { s.decayMs = 150.0f; }), 1.0f, { 4500, 12000 }, 5000, 44100.0 }),
    [] (const testing::TestParamInfo<KickCase>& info) { return std::string (info.param.name); });

//==============================================================================
TEST (AnalogKick, FullVelocityHitAtDefaults)
{
    const size_t gateAt = 1000;
    // 20000 samples at 44100 Hz is about 453 ms, with the hit at sample 1000.
    const auto out = renderKick ({}, 1.0f, gateAt, 20000);

    // Silent before the gate, sounding from the gate's own sample.
    for (size_t i = 0; i < gateAt; ++i)
        ASSERT_EQ (out[i], 0.0f) << i;

    // The attack takes its first step on the gate's own sample, so the output there is already
    // non-zero.
    EXPECT_NE (out[gateAt], 0.0f);

    // A peak near full scale about 10 ms in.
    const auto first30ms = std::vector<float> (out.begin() + (long) gateAt, out.begin() + (long) (gateAt + 1323));
    const auto peakAt = (size_t) (std::max_element (first30ms.begin(), first30ms.end(),
                                                    [] (float a, float b) { return std::fabs (a) < std::fabs (b); })
                                  - first30ms.begin());
    EXPECT_NEAR (peakOf (first30ms), 1.0f, 0.08f);
    // peakAt / 44.1 turns samples into milliseconds, so the peak must fall 6 to 14 ms after the
    // gate.
    EXPECT_NEAR ((double) peakAt / 44.1, 10.0, 4.0);

    // Sounding at 300 ms, exactly silent once the 8 ms attack and 300 ms decay are over.
    EXPECT_NE (out[gateAt + 13230], 0.0f);

    // 13230 samples of decay plus about 353 of attack end 13583 samples after the gate; 13590
    // leaves a few samples of margin. The gate fell long before this, and the envelopes ignore its
    // fall.
    for (size_t i = gateAt + 13590; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;
}

TEST (AnalogKick, VelocityAndVolumeScaleTheHit)
{
    const auto loud = peakOf (renderKick ({}, 1.0f, 100, 8000));
    // The velocity 64/127 squared is about 0.254 of the full-velocity level.
    const auto quiet = peakOf (renderKick ({}, 64.0f / 127.0f, 100, 8000));
    const auto quietest = peakOf (renderKick (with ([] (KickSettings& s) { s.volumeDb = -46.0f; }), 1.0f, 100, 8000));

    // Both envelopes are squared, so the level follows the velocity squared.
    EXPECT_NEAR (quiet / loud, std::pow (64.0 / 127.0, 2.0), 0.01 * std::pow (64.0 / 127.0, 2.0));
    // -46 dB of volume must scale the peak by dbToLinear (-46) = 0.0050119, checked to 0.1% of
    // that value.
    EXPECT_NEAR (quietest / loud, 0.0050119, 0.0050119 * 0.001);
}

TEST (AnalogKick, SetupAndResetSilenceASoundingKick)
{
    // Runs the same check twice: once silenced by setup, with a different channel count and rate,
    // and once by reset.
    for (const bool bySetup : { true, false })
    {
        KickRig rig ({});
        Hits hits (4096, { 10 }, 1.0f);
        std::vector<float> out (4096);

        // The hit at sample 10 is 189 samples into an attack of about 353, so the kick is
        // sounding.
        rig.render (out.data(), hits.gates.data(), hits.velocities.data(), 200, 64);   // inside the attack
        EXPECT_NE (out[199], 0.0f);

        if (bySetup)
            rig.kick.setup (2, 48000.0);
        else
            rig.kick.reset();

        std::fill (out.begin(), out.end(), 1.0f);
        // Continues with the gates from sample 200 on, which are all low because the hit's gate
        // ended at 74. With no new rising edge, any state left over from before the silencing
        // would show as sound; the 1.0 fill catches samples left unwritten.
        rig.render (out.data(), hits.gates.data() + 200, hits.velocities.data() + 200, 3000, 64);

        for (size_t i = 0; i < 3000; ++i)
            ASSERT_EQ (out[i], 0.0f) << (bySetup ? "setup, " : "reset, ") << i;
    }
}

TEST (AnalogKick, TailSettlesOnTheTunedPitch)
{
    const double rate = 44100.0;
    const size_t gateAt = 64;
    // A 10 ms punch decay ends the sweep about 18 ms after the hit, well before the analysed span.
    const auto out = renderKick (with ([] (KickSettings& s) { s.tuneHz = 100.0f; s.punchDecayMs = 10.0f; }),
                                 1.0f, gateAt, (size_t) (0.3 * rate));

    // A Hann-windowed DFT of 60 ... 260 ms after the hit, searched from 40 to 400 Hz.
    const size_t start = gateAt + (size_t) (0.06 * rate), length = (size_t) (0.2 * rate);
    // 0.2 s is 8820 samples, and the Hann window's main lobe spans about ±10 Hz, so a 0.25 Hz
    // search finds the peak well within 2 Hz. The body at 200 Hz is 15 dB lower, so the strongest
    // line is the main oscillator.
    double bestHz = 0.0, bestMagnitude = 0.0;

    for (double hz = 40.0; hz <= 400.0; hz += 0.25)
    {
        std::complex<double> sum;

        for (size_t i = 0; i < length; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (length - 1));
            // A direct DFT term at hz rather than an FFT bin, so any frequency on the grid can be
            // measured.
            sum += window * (double) out[start + i] * std::polar (1.0, -2.0 * pi * hz * (double) i / rate);
        }

        if (std::abs (sum) > bestMagnitude)
        {
            bestMagnitude = std::abs (sum);
            bestHz = hz;
        }
    }

    EXPECT_NEAR (bestHz, 100.0, 2.0);
}

//==============================================================================
// Hits every 125 ms under a 1000 ms decay never let the kick fall silent. The first 100 ms of
// every hit must still look like the first hit's: the impact pulse may not drift away.
class AnalogKickFastHits : public testing::TestWithParam<size_t> {};

TEST_P (AnalogKickFastHits, KeepTheirShapeForThreeMinutes)
{
    const size_t callSize = GetParam();
    const double rate = 44100.0;
    // 180 s is 7,938,000 samples. The window is 4410 samples (100 ms), shorter than the
    // 5512.5-sample spacing of the hits, so windows never overlap.
    const size_t total = (size_t) (180.0 * rate), window = (size_t) (0.1 * rate), gateLength = 2000;

    std::vector<size_t> hitStarts;

    // Hit k starts at llround (k × 5512.5): 0, 5513 (halves round away from zero), 11025, and so
    // on.
    for (size_t k = 0; (size_t) std::llround ((double) k * 0.125 * rate) < total; ++k)
        hitStarts.push_back ((size_t) std::llround ((double) k * 0.125 * rate));

    // A 1000 ms decay outlasts the 125 ms spacing, so the amplitude envelope does not return to
    // zero between hits.
    KickRig rig (with ([] (KickSettings& s) { s.decayMs = 1000.0f; }), rate);
    // Buffers for one call only; the gates are rebuilt for each call.
    std::vector<float> out (callSize), gates (callSize), velocities (callSize, 1.0f);
    std::vector<double> sums (hitStarts.size(), 0.0);
    size_t hit = 0;

    for (size_t start = 0; start < total; start += callSize)
    {
        const size_t n = std::min (callSize, total - start);
        // owner carries on from the hit reached at the end of the previous call, so both scans
        // only move forward.
        size_t owner = hit;

        for (size_t i = 0; i < n; ++i)
        {
            while (owner + 1 < hitStarts.size() && hitStarts[owner + 1] <= start + i)
                ++owner;

            // The gate is high for the first 2000 samples of the owning hit, giving one rising
            // edge per hit.
            gates[i] = start + i - hitStarts[owner] < gateLength ? 1.0f : 0.0f;
        }

        rig.kick.process (out.data(), velocities.data(), gates.data(), n, &rig.parameters);

        for (size_t i = 0; i < n; ++i)
        {
            while (hit + 1 < hitStarts.size() && hitStarts[hit + 1] <= start + i)
                ++hit;

            // Sums the signed output, so the mean reflects the waveform's offset over the window.
            if (start + i - hitStarts[hit] < window)
                sums[hit] += out[i];
        }
    }

    // 180 s / 0.125 s = 1440 hits.
    ASSERT_EQ (hitStarts.size(), 1440u);

    // The main and body oscillators run on from hit to hit, so each hit starts them at another
    // phase and its mean differs from the first one's by up to about a fifth. The first two
    // seconds (16 hits) go through that pattern; later hits must stay within it.
    const double first = sums[0] / (double) window;
    // The first hit's mean must be clearly positive for the band built from it to mean anything.
    ASSERT_GT (first, 0.05);

    double lowest = first, highest = first;

    for (size_t k = 1; k < 16; ++k)
    {
        lowest = std::min (lowest, sums[k] / (double) window);
        highest = std::max (highest, sums[k] / (double) window);
    }

    // The spread among the first 16 hits must stay above half the first mean before it is widened
    // by 5% of the first mean on each side.
    ASSERT_GT (lowest, 0.5 * first);
    lowest -= 0.05 * first;
    highest += 0.05 * first;

    for (size_t k = 16; k < sums.size(); ++k)
    {
        const double mean = sums[k] / (double) window;
        ASSERT_GT (mean, lowest) << "hit " << k << " at " << (double) k * 0.125 << " s";
        ASSERT_LT (mean, highest) << "hit " << k << " at " << (double) k * 0.125 << " s";
    }
}

// With hits 5512.5 samples apart, both call sizes leave hits that start in the middle of calls.
INSTANTIATE_TEST_SUITE_P (CallSizes, AnalogKickFastHits, testing::Values ((size_t) 64, (size_t) 512));
