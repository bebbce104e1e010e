/*
 * Implements an envelope editor as a row of SliderContainers, one per parameter, with an ADSRShape
 * outline laid over the first four columns. Sliders 0 to 3 call updateShape when they change, and
 * updateShape copies their positions into the shape. The destructor removes those callbacks.
 * attach connects every slider to the value tree and redraws the outline. resized gives each
 * slider an equal column, and a right click hands the parameter of the column under the pointer to
 * the delegate.
 */
#include "ui/containers/ADSRContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/LayoutMetrics.h"

ADSRShape::ADSRShape()
{
    // The outline ignores mouse clicks, so clicks reach the sliders lying beneath it.
    setInterceptsMouseClicks (false, false);
}

// The decay segment starts where the attack ends, and the sustain is always one quarter of the
// width. For example, w=400, h=100, attack=1, decay=0.5, sustain=0.6 and release=0.5 give q=100.
// The outline rises to (100,0), falls to (150,40), holds to (250,40) and reaches the bottom at
// 250+150*0.5=325. closeSubPath then returns along the bottom to the start.
juce::Path ADSRShape::createPath (float w, float h, float attack, float decay, float sustain, float release)
{
    const float q = 0.25f * w;
    const float x1 = q * attack + q * decay;
    const float x2 = x1 + q;
    const float sustainY = (1.0f - sustain) * h;

    juce::Path path;
    path.startNewSubPath (0.0f, h);
    path.lineTo (q * attack, 0.0f);
    path.lineTo (x1, sustainY);
    path.lineTo (x2, sustainY);
    path.lineTo (x2 + (w - x2) * release, h);
    path.closeSubPath();
    return path;
}

void ADSRShape::paint (juce::Graphics& g)
{
    const auto path = createPath (static_cast<float> (getWidth()), static_cast<float> (getHeight()), attack, decay,
                                  sustain, release);
    const auto cream = juce::Colour (palette::cream);

    // The fill is cream at alpha 0x33, and the outline is a darker cream, fully opaque.
    g.setColour (cream.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillPath (path);

    g.setColour (cream.darker (0.3f).withAlpha (static_cast<juce::uint8> (0xff)));
    g.strokePath (path, juce::PathStrokeType (layoutMetricsFor (this).getLineThickness(), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

//==============================================================================
ADSRContainer::ADSRContainer (Parameter* mainParameter, std::vector<Parameter*> extraParameters, std::string label)
    : UIContainer (mainParameter, std::move (label))
{
    setTitleVisible (false);

    // The main parameter comes first and the extra parameters follow in order, so parameters[i] is
    // always the parameter of sliders[i].
    parameters.push_back (mainParameter);
    parameters.insert (parameters.end(), extraParameters.begin(), extraParameters.end());

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto slider = std::make_unique<SliderContainer> (parameters[i], std::string(), std::vector<std::string>());
        slider->marginLeftOn = false;
        // Lays the slider out again after its left margin is switched off.
        slider->resized();

        if (i < 4)
        {
            slider->setTitleVisible (false);
            // The callback captures this. It is cleared in the destructor, since the sliders
            // outlive the destructor body.
            slider->getSlider().onValueChange = [this] { updateShape(); };
        }
        else if (parameters[i] != nullptr && parameters[i]->name.find ("Velocity") != std::string::npos)
        {
            slider->setName (std::string ("VELOCITY"));
        }

        addAndMakeVisible (*slider);
        sliders.push_back (std::move (slider));
    }

    addAndMakeVisible (shape);
}

ADSRContainer::~ADSRContainer()
{
    // Members are destroyed in reverse order, so shape is gone before sliders. Clearing the
    // callbacks keeps a value change during that teardown from reaching updateShape.
    for (auto& slider : sliders)
        slider->getSlider().onValueChange = nullptr;
}

void ADSRContainer::updateShape()
{
    // The four pointers follow slider order into the shape's fields. valueToProportionOfLength
    // gives each slider's 0 to 1 position along its track, so a skewed range is drawn where its
    // thumb appears.
    float* positions[] { &shape.attack, &shape.decay, &shape.sustain, &shape.release };

    // With fewer than four sliders, the shape fields without a slider keep their earlier values.
    for (size_t i = 0; i < 4 && i < sliders.size(); ++i)
    {
        auto& slider = sliders[i]->getSlider();
        *positions[i] = static_cast<float> (slider.valueToProportionOfLength (slider.getValue()));
    }

    shape.repaint();
}

void ADSRContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto& slider : sliders)
        slider->attach (state);

    // Polled on the editor's timer when the engine shows a live value for the first parameter.
    refreshFlag = ! sliders.empty() && sliders.front()->needsRefresh();
    // Once attached, the sliders hold their parameters' values, so the outline is brought in line
    // with them.
    updateShape();
}

void ADSRContainer::refresh()
{
    for (auto& slider : sliders)
        slider->refresh();
}

void ADSRContainer::setAccentColour (juce::Colour colour)
{
    for (auto& slider : sliders)
        slider->setAccentColour (colour);
}

void ADSRContainer::resized()
{
    UIContainer::resized();

    if (sliders.empty())
        return;

    // Each slider gets a column w/n wide. Envelope sliders start at the content top, while later
    // ones start at marginTop and are inset by half of 15% of getWidth()/n. For example, a width
    // of 600 with n=6 gives an inset of 0.5*(100*0.15)=7.5.
    const auto n = static_cast<float> (sliders.size());
    const auto area = contentArea();
    const float top = area.getY();
    const float left = area.getX();
    const float w = area.getWidth();
    const float bottom = static_cast<float> (getHeight()) - marginBottom();

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const bool envelope = i < 4;
        const float y = envelope ? top : marginTop();
        const float inset = envelope ? 0.0f : 0.5f * (static_cast<float> (getWidth()) / n * 0.15f);

        sliders[i]->setBounds (static_cast<int> (static_cast<float> (i) * w / n + left + inset), static_cast<int> (y),
                               static_cast<int> (w / n - inset), static_cast<int> (bottom - y));
    }

    // The outline starts one line thickness below the content top and spans min(4, n)/n of the
    // content width. With n=6 it covers four of the six columns.
    const float shapeTop = top + layoutMetricsFor (this).getLineThickness();
    shape.setBounds (static_cast<int> (left), static_cast<int> (shapeTop),
                     static_cast<int> (w * std::min (4.0f, n) / n), static_cast<int> (bottom - shapeTop));
}

void ADSRContainer::containerMouseDown (const juce::MouseEvent& event)
{
    if (! isRightButton (event) || delegate == nullptr || sliders.empty())
        return;

    const auto n = static_cast<float> (sliders.size());
    const auto width = static_cast<float> (getWidth());

    // The column is found from the whole component width, not the content area. For example, width
    // 600, n=5 and x=250 first satisfy x < width*i/n at i=3, which selects parameters[2].
    for (size_t i = 1; i <= sliders.size(); ++i)
    {
        if (event.position.x < width * static_cast<float> (i) / n)
        {
            auto* described = parameters[i - 1];
            // A column without a parameter hands nothing over.
            if (described == nullptr)
                return;

            std::vector<ControlDescription> descriptions;
            descriptions.emplace_back (juce::String::fromUTF8 (described->name.c_str()), described);
            handOver (std::move (descriptions));
            return;
        }
    }
}
