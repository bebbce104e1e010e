#pragma once

#include "ui/containers/OnOffContainer.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/core/ParameterRange.h"
#include "ui/core/UIView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class Parameter;

/**
    A low-pass (A, on the right) and a high-pass (B, on the left) filter in one pad: their combined
    magnitude response as a filled curve, one handle per filter dragged for cutoff (pitch scale)
    and Q (dB), a readout per filter, and in the full form an on/off toggle per filter ("LP",
    "HP"). In the three-parameter form, which has no on/off parameters, both filters take part.

    Positions, handle positions, the enabled flags and the dirty flag are written by the tree's
    listener on any thread, so they are atomics; everything else is the message thread's.
*/
class DoubleFilterView : public UIView
{
public:
    /** The parameters in slot order: A cutoff, A Q, A on/off, B cutoff, B Q, B on/off. */
    enum Slot
    {
        aCutoff = 0,
        aQuality,
        aOnOff,
        bCutoff,
        bQuality,
        bOnOff,
        slotCount
    };

    /** The full form, with a toggle per filter. */
    DoubleFilterView (Parameter* aCutoff, Parameter* aQuality, Parameter* aOnOff, Parameter* bCutoff,
                      Parameter* bQuality, Parameter* bOnOff);
    /** The form without on/off parameters: both filters always take part. */
    DoubleFilterView (Parameter* aCutoff, Parameter* aQuality, Parameter* bCutoff, Parameter* bQuality);

    /** Cutoffs move on the pitch scale of their ranges; any other parameter linearly. */
    virtual void setParameterValue (float proportion, juce::RangedAudioParameter* hostParameter,
                                    const ParameterRange& range);
    virtual void toNormalised (float value, float& normalised, const ParameterRange& range);

    /** Any thread: a new value of one of the view's parameters. */
    void handleParameterChange (const juce::String& parameterId, float value);
    /** Message thread: follows the live values, the toggles' states, and repaints when dirty. */
    void refresh();
    /** Text and colours of a filter's readout. */
    void updateReadout (bool forA, float cutoff, float qualityDb);
    /** The combined response of both enabled filters (values clamped to what the view shows);
        the readouts show the clamped values unless told otherwise (the live curve does not
        change them). */
    juce::Path buildResponsePath (float aFrequency, float aQualityDb, float bFrequency, float bQualityDb,
                                  bool showInReadouts = true);
    /** Handle positions (pixels) from the host parameters' current values. */
    void updateHandlePositions();

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool hasToggles() const noexcept { return aToggle != nullptr; }
    OnOffContainer* getAToggle() noexcept { return aToggle.get(); }
    OnOffContainer* getBToggle() noexcept { return bToggle.get(); }
    juce::Label& getAReadout() noexcept { return aReadout; }
    juce::Label& getBReadout() noexcept { return bReadout; }
    juce::Point<int> getHandlePosition (bool forA) const;
    bool isDragging() const noexcept { return dragging; }
    bool isDraggingA() const noexcept { return draggingA; }
    bool isNearestA() const noexcept { return nearestIsA; }
    const juce::Path& getHandlePath (bool forA) const noexcept { return forA ? aHandlePath : bHandlePath; }

    /** Owned; null for a slot without a parameter (the on/off ones in the short form). */
    std::array<std::unique_ptr<ParameterRange>, slotCount> ranges;
    std::array<juce::String, slotCount> ids;
    std::array<Parameter*, slotCount> parameters {};
    /** The tree's parameters; set by the container's attach. */
    std::array<juce::RangedAudioParameter*, slotCount> hostParameters {};
    juce::AudioProcessorValueTreeState* tree = nullptr;
    /** The kernel's live values of A cutoff, A Q, B cutoff, B Q (any may be null). */
    std::array<const std::atomic<float>*, 4> liveValues {};

    /** Cutoff and Q as proportions of their ranges. */
    std::atomic<float> aPosition[2] { { 0.0f }, { 0.0f } };
    std::atomic<float> bPosition[2] { { 0.0f }, { 0.0f } };
    std::atomic<bool> aEnabled { false }, bEnabled { false };
    std::atomic<bool> dirty { false };

    float minimumFrequency = 12.0f;
    std::int64_t octaves = 11;
    float decibelRange = 24.0f;

    /** A's handle fill (lighter than the accent) and B's (darker); set by the container. */
    juce::Colour aColour { palette::accentBlue }, bColour { palette::accentBlue };

private:
    void setUp();
    float currentValue (int slot, float fallback) const;
    int handleX (float cutoff, int width) const;
    int handleY (float qualityDb, int height) const;
    void dragStep (const juce::MouseEvent& event);

    std::unique_ptr<OnOffContainer> aToggle, bToggle;
    juce::Label aReadout, bReadout;

    bool dragging = false, draggingA = false;
    std::atomic<int> aHandleX { 0 }, aHandleY { 0 }, bHandleX { 0 }, bHandleY { 0 };
    /** The view's size, for handle positions computed by the listener. */
    std::atomic<int> widthNow { 0 }, heightNow { 0 };
    juce::Path responsePath, aHandlePath, bHandlePath, liveResponsePath;
    std::array<float, 4> lastLiveValues {};
    bool hovered = false;
    juce::Point<int> mousePosition;
    bool nearestIsA = true;
    hostaccess::Gesture gesture;
};
