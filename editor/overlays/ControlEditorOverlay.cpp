#include "editor/overlays/ControlEditorOverlay.h"

#include "ui/lookandfeel/Palette.h"

void ControlEditorOverlay::resized()
{
    const int n = (int) entries.size();

    if (n == 0)
        return;

    const int W = getWidth(), H = getHeight();
    const int x = (int) (0.4f * (float) W / (float) n), y = (int) (0.35f * (float) H);
    contentArea = { x, y, std::max (0, W - 2 * x), std::max (0, H - 2 * y) };
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (palette::accentBlue).darker (2.0f));
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}
