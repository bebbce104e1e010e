#pragma once

#include "ui/containers/SliderContainer.h"
#include "ui/core/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

/** The envelope outline drawn over the first four sliders of an ADSR container. */
class ADSRShape : public juce::Component
{
public:
    ADSRShape();

    /** The closed outline for slider positions 0 to 1 in a w by h area: the attack, decay and
        release each take up to a quarter of the width, the sustain always a quarter. */
    static juce::Path createPath (float w, float h, float attack, float decay, float sustain, float release);

    void paint (juce::Graphics& g) override;

    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
};

/**
    An envelope editor: one vertical slider per parameter in a row, the first four (attack,
    decay, sustain, release) without titles under the envelope's outline; a further parameter
    whose name holds "Velocity" is titled VELOCITY.
*/
class ADSRContainer : public UIContainer
{
public:
    ADSRContainer (Parameter* mainParameter, std::vector<Parameter*> extraParameters, std::string label);
    ~ADSRContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void resized() override;
    void containerMouseDown (const juce::MouseEvent& event) override;

    /** Takes the envelope's positions from sliders 0 to 3 and redraws the outline. */
    void updateShape();

    SliderContainer& getSlider (size_t index) { return *sliders.at (index); }
    size_t getNumSliders() const noexcept { return sliders.size(); }
    ADSRShape& getShape() noexcept { return shape; }

private:
    std::vector<Parameter*> parameters;
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    ADSRShape shape;
};
