/*
 * Base of the editor's boxes: resized keeps a contentArea inset by 2% of the width and 1% of the
 * height, paint fills it in the dark colour at the overlay's alpha, and a press outside it or
 * Escape hides the overlay.
 */
#include "editor/overlays/Overlay.h"

#include "ui/lookandfeel/Palette.h"

#include <cmath>

void Overlay::resized()
{
    const int W = getWidth(), H = getHeight();
    const int x = (int) (0.02f * (float) W), y = (int) (0.01f * (float) H);
    contentArea = { x, y, std::max (0, W - 2 * x), std::max (0, H - 2 * y) };
}

void Overlay::paint (juce::Graphics& g)
{
    // Alpha is clamped to 0..1 and rounded to a byte: 0.85 gives 216.75, so 217.
    const auto alphaByte = (juce::uint8) (alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : (int) std::nearbyint (alpha * 255.0f));
    g.setColour (juce::Colour (palette::dark).withAlpha (alphaByte));
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}

void Overlay::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo (this).position;

    if (p.x < (float) contentArea.getX() || p.y < (float) contentArea.getY()
        || p.x >= (float) contentArea.getRight() || p.y >= (float) contentArea.getBottom())
        setVisible (false);
}

bool Overlay::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    setVisible (false);
    return true;
}

bool Overlay::keyForBoxOnTop (juce::Component* box, const juce::KeyPress& key)
{
    // Focus inside the box means the key already goes to it, so it is not passed a second time.
    if (box == nullptr || box->hasKeyboardFocus (true))
        return false;

    return box->keyPressed (key);
}
