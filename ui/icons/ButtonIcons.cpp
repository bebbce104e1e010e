#include "ui/icons/ButtonIcons.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
/** Where an icon is drawn: its lines run from 15 % to 85 % of the width (l to r, e wide, c in the
    middle), between the upper line t at 25 % and the lower line b at 75 % of the height (m in the
    middle); d = t - b is negative, so adding a multiple of it moves up. */
struct Frame
{
    Frame (float w, float h) noexcept
        : l (0.15f * w), r (0.85f * w), e (r - l), c (l + 0.5f * e), t (0.25f * h), b (0.75f * h), m (0.5f * h), d (t - b)
    {
    }

    float l, r, e, c, t, b, m, d;
};

// A point of an icon: a place on the frame, moved by a multiple of its width across and of its
// height d up. A multiple of 0 leaves the place exactly where it is.
enum class Across { left, centre, right };
enum class Up { top, middle, bottom };

struct Spot
{
    Across across;
    float ofWidth;
    Up up;
    float ofHeight;
};

juce::Point<float> place (const Frame& f, const Spot& spot) noexcept
{
    const float x = spot.across == Across::left ? f.l : (spot.across == Across::centre ? f.c : f.r);
    const float y = spot.up == Up::top ? f.t : (spot.up == Up::middle ? f.m : f.b);
    return { spot.ofWidth == 0.0f ? x : x + spot.ofWidth * f.e, spot.ofHeight == 0.0f ? y : y + spot.ofHeight * f.d };
}

/** One step of an icon's line: a new sub-path, a straight segment, or a Bezier segment through
    two control points. */
struct Step
{
    enum Kind { start, line, cubic } kind;
    Spot to;
    Spot control1 {};
    Spot control2 {};
};

constexpr auto L = Across::left;
constexpr auto C = Across::centre;
constexpr auto R = Across::right;
constexpr auto T = Up::top;
constexpr auto M = Up::middle;
constexpr auto B = Up::bottom;

Step start (Across x, float ofWidth, Up y, float ofHeight) { return { Step::start, { x, ofWidth, y, ofHeight } }; }
Step line (Across x, float ofWidth, Up y, float ofHeight) { return { Step::line, { x, ofWidth, y, ofHeight } }; }
Step cubic (Spot control1, Spot control2, Spot to) { return { Step::cubic, to, control1, control2 }; }

using Steps = std::vector<Step>;
using Procedure = void (*) (const Frame&, juce::Path& lines, juce::Path& dots);

/** An icon: its steps, or a procedure for the ones drawn in loops. */
struct ButtonIcon
{
    const char* name;
    Steps steps;
    Procedure procedure = nullptr;
};

void addDot (juce::Path& dots, const Frame& f, float x, float y)
{
    const float radius = f.e / 10.0f;
    dots.addEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
}

// Just past one full period of a sine that rises first.
void drawSine (const Frame& f, juce::Path& lines, juce::Path&)
{
    lines.startNewSubPath (f.l, f.m);

    for (int i = 0; i < 200; ++i)
        lines.lineTo (f.l + static_cast<float> (i) * f.e / 200.0f,
                      f.m + 0.5f * f.d * static_cast<float> (std::sin (static_cast<double> (i) / (200.0 * 0.1570796326795))));
}

// Six held random levels, on whole pixels.
void drawRandom (const Frame& f, juce::Path& lines, juce::Path&)
{
    static constexpr std::array<int, 6> levels { 400, 753, 104, 333, 912, 543 };
    const float wholeD = std::trunc (f.d);

    lines.startNewSubPath (f.l, f.m);

    for (int k = 0; k < 6; ++k)
    {
        const float x0 = std::trunc (f.l + static_cast<float> (k) * f.e / 6.0f);
        const float x1 = std::trunc (f.l + static_cast<float> (k + 1) * f.e / 6.0f);
        const float y = f.b + std::trunc (wholeD * static_cast<float> (levels[static_cast<size_t> (k)]) / 1000.0f);
        lines.lineTo (x0, y);
        lines.lineTo (x1, y);
    }
}

// One input fanned out to four outputs, the input marked by a dot.
void drawSerial (const Frame& f, juce::Path& lines, juce::Path& dots)
{
    addDot (dots, f, f.r - 0.25f * f.e, f.m);
    lines.startNewSubPath (f.r, f.m);
    lines.lineTo (f.c, f.m);

    for (int k = 0; k < 4; ++k)
    {
        const float y = f.b + (static_cast<float> (k) + 0.5f) * f.d / 4.0f;
        lines.startNewSubPath (f.c, f.m);
        lines.lineTo (f.l + 0.25f * f.e, y);
        lines.lineTo (f.l, y);
    }
}

// The trunk of the parallel routings: in from the right edge to a quarter of the width.
void addTrunk (const Frame& f, juce::Path& lines)
{
    lines.startNewSubPath (f.r, f.m);
    lines.lineTo (f.r - 0.25f * f.e, f.m);
}

// Branch k of count from the trunk's end, over the centre to endX, level at its own height
// (returned); the branches are spaced evenly between the lines.
float addBranch (const Frame& f, juce::Path& lines, int k, int count, float endX)
{
    const float y = f.b + (static_cast<float> (k) + 0.5f) * f.d / static_cast<float> (count);
    lines.startNewSubPath (f.r - 0.25f * f.e, f.m);
    lines.lineTo (f.c, y);
    lines.lineTo (endX, y);
    return y;
}

// Two branches, each splitting in two again, a dot on each branch.
void drawParallel2 (const Frame& f, juce::Path& lines, juce::Path& dots)
{
    addTrunk (f, lines);

    for (int k = 0; k < 2; ++k)
    {
        const float y = addBranch (f, lines, k, 2, f.l + 0.25f * f.e);

        for (int j = 0; j < 2; ++j)
        {
            const float branchY = y + (static_cast<float> (j) - 0.5f) * f.d / 4.0f;
            lines.startNewSubPath (f.l + 0.25f * f.e, y);
            lines.lineTo (f.l + f.e / 6.0f, branchY);
            lines.lineTo (f.l, branchY);
        }

        addDot (dots, f, f.c, y);
    }
}

// Four branches, a dot on each.
void drawParallel4 (const Frame& f, juce::Path& lines, juce::Path& dots)
{
    addTrunk (f, lines);

    for (int k = 0; k < 4; ++k)
    {
        const float y = addBranch (f, lines, k, 4, f.l);
        addDot (dots, f, f.l + 0.25f * f.e, y);
    }
}

const std::vector<ButtonIcon>& buttonIcons()
{
    static const std::vector<ButtonIcon> icons {
        { "sin", {}, drawSine },
        { "tri", { start (L, 0, M, 0), line (L, 0.25f, T, 0), line (L, 0.75f, B, 0), line (R, 0, M, 0) } },
        { "saw", { start (L, 0, B, 0), line (R, 0, T, 0), line (R, 0, B, 0) } },
        { "isaw", { start (L, 0, T, 0), line (R, 0, B, 0), line (R, 0, T, 0) } },
        { "sqr", { start (L, 0, M, 0), line (L, 0, T, 0), line (C, 0, T, 0), line (C, 0, B, 0), line (R, 0, B, 0),
                   line (R, 0, M, 0) } },
        { "rand", {}, drawRandom },
        { "lowpass", { start (L, 0, B, 0.75f), line (L, 0.4f, B, 0.75f),
                       cubic ({ L, 0.69f, B, 0.75f }, { L, 0.7f, B, 1.5f }, { R, 0, B, 0 }) } },
        { "hipass", { start (L, 0, B, 0), cubic ({ L, 0.3f, B, 1.5f }, { L, 0.29f, B, 0.75f }, { L, 0.6f, B, 0.75f }),
                      line (R, 0, B, 0.75f) } },
        { "bandpass", { start (L, 0, B, 0), line (L, 0.25f, B, 0),
                        cubic ({ L, 0.5f, B, 1.15f }, { L, 0.5f, B, 1.15f }, { L, 0.75f, B, 0 }), line (R, 0, B, 0) } },
        { "notch", { start (L, 0, B, 0.75f), line (L, 0.35f, B, 0.75f),
                     cubic ({ L, 0.5f, B, -0.15f }, { L, 0.5f, B, -0.15f }, { L, 0.65f, B, 0.75f }), line (R, 0, B, 0.75f) } },
        { "lowshelf", { start (L, 0, B, 0.35f), line (L, 0.25f, B, 0.35f),
                        cubic ({ L, 0.5f, B, 0.35f }, { L, 0.5f, B, 0.75f }, { L, 0.75f, B, 0.75f }), line (R, 0, B, 0.75f) } },
        { "stop", { start (L, 0, T, 0), line (L, 0.2f, T, 0), line (L, 0.2f, B, 0), line (L, 0.8f, B, 0), line (L, 0.8f, T, 0),
                    line (R, 0, T, 0) } },
        { "rampUpAndDown", { start (L, 0, T, 0), line (L, 0.2f, T, 0), line (L, 0.4f, B, 0), line (L, 0.6f, B, 0),
                             line (L, 0.8f, T, 0), line (R, 0, T, 0) } },
        { "rampDown", { start (L, 0, T, 0), line (L, 0.2f, T, 0), line (L, 0.5f, B, 0), line (L, 0.8f, B, 0), line (L, 0.8f, T, 0),
                        line (R, 0, T, 0) } },
        { "rampUp", { start (L, 0, T, 0), line (L, 0.2f, T, 0), line (L, 0.2f, B, 0), line (L, 0.5f, B, 0), line (L, 0.8f, T, 0),
                      line (R, 0, T, 0) } },
        { "serial", {}, drawSerial },
        { "parallel2", {}, drawParallel2 },
        { "parallel4", {}, drawParallel4 },
    };

    return icons;
}
} // namespace

bool buildButtonIcon (const juce::String& name, float w, float h, juce::Path& lines, juce::Path& dots)
{
    lines.clear();
    dots.clear();

    for (const auto& icon : buttonIcons())
    {
        if (name != icon.name)
            continue;

        const Frame frame (w, h);

        if (icon.procedure != nullptr)
        {
            icon.procedure (frame, lines, dots);
            return true;
        }

        for (const auto& step : icon.steps)
        {
            const auto to = place (frame, step.to);

            if (step.kind == Step::start)
                lines.startNewSubPath (to);
            else if (step.kind == Step::line)
                lines.lineTo (to);
            else
                lines.cubicTo (place (frame, step.control1), place (frame, step.control2), to);
        }

        return true;
    }

    return false;
}
