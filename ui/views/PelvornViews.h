#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <vector>

/** One streak of the Pelvorn view, flying in depth. */
struct Grain
{
    /** Near depth: depth / 10000 + 0.1. */
    float depth = 0.0f;
    /** How far the streak reaches in depth: travel / 10000 x progress. */
    float travel = 0.0f;
    float x = 0.0f;
    int colourIndex = 0;
    /** Vertical position 0 to 1. */
    float y = 0.5f;
    float size = 1.0f;
    /** 0 to 1 along the streak's life. */
    float progress = 0.0f;
    /** The far end lies in front of the near one. */
    bool receding = false;
    /** Shortens the fade-in and fade-out at the ends of the life. */
    float fade = 0.0f;
};

/** The perspective floor grid under the grains; built once per size. */
class PelvornViewBackground : public juce::Component
{
public:
    PelvornViewBackground();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Path grid;
};

/**
    The grains as streaks in perspective, repainted about 30 times a second on the framework's
    animation timer. A product fills the list; nothing here moves the grains.
*/
class GrainsComponent : public juce::AnimatedAppComponent
{
public:
    GrainsComponent();
    ~GrainsComponent() override;

    void update() override {}
    void paint (juce::Graphics& g) override;

    /** A point at depth z on a w by h screen; (-1, -1) when z is 0 or the result is not a number. */
    static juce::Point<float> project (float x, float y, float z, float w, float h);

    std::vector<Grain> grains;
    std::vector<juce::Colour> colours;
};
