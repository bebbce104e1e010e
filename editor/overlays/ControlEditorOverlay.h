#pragma once

#include "editor/overlays/Overlay.h"
#include "ui/core/ControlDescription.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

/** A host parameter and the description that a right-clicked control handed over for it. */
using ControlEditorEntry = std::pair<juce::RangedAudioParameter*, ControlDescription>;

/**
    The box in which the user types an exact value for the parameters of a right-clicked control.
    The editor binds it to the entries of the control and shows it.
*/
class ControlEditorOverlay : public Overlay
{
public:
    ControlEditorOverlay() : Overlay (0.85f) {}

    void setEntries (std::vector<ControlEditorEntry> newEntries) { entries = std::move (newEntries); }
    const std::vector<ControlEditorEntry>& getEntries() const noexcept { return entries; }

    /** A row finished editing: the box hides. */
    void editingFinished() { setVisible (false); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::vector<ControlEditorEntry> entries;
};
