#pragma once

// Header-only: the UI tests and the editor benchmarks share it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
/**
    A window that needs no screen: a desktop component whose peer keeps the picture between
    frames, as a real window's pixels stay on screen, and on each frame paints only the areas that
    were asked to repaint since the last one, as JUCE's Linux peer does. A component that forgets to
    repaint something that changed leaves it stale here as on a screen, which a whole fresh paint
    of the same window then shows.

    The content is held at the window's top left; the window takes its size. On a scaled display
    (scale other than 1) the pictures hold the display's pixels, and each area asked for is
    painted over the display's pixels it touches, as JUCE's Linux peer paints them.
*/
class RecordingWindow : public juce::Component
{
public:
    explicit RecordingWindow (juce::Component& contentToShow, float displayScale = 1.0f)
        : content (contentToShow), scale (displayScale)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        // A content that the host scales (a transform) takes the room it is scaled to.
        setSize (content.getBoundsInParent().getWidth(), content.getBoundsInParent().getHeight());
        picture = juce::Image (juce::Image::ARGB, onDisplay (getLocalBounds()).getWidth(),
                               onDisplay (getLocalBounds()).getHeight(), true);
        setVisible (true);
        addToDesktop (0);
        paintFrame();
    }

    ~RecordingWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
    }

    /** The areas asked to repaint since the last frame, without painting them. */
    const juce::RectangleList<int>& pendingAreas() const { return pending; }

    /** Paints the areas asked for since the last frame into the picture and returns them (in the
        window's coordinates). */
    juce::RectangleList<int> paintFrame()
    {
        auto areas = pending;
        pending.clear();
        areas.clipTo (getLocalBounds());

        if (! areas.isEmpty())
        {
            juce::RectangleList<int> pixels;

            for (const auto& area : areas)
                pixels.add (onDisplay (area));

            paintInto (picture, pixels);
        }

        return areas;
    }

    /** A refresh of the display, as the platform's peer reports one: its listeners hear of it,
        then the window paints what was asked for (returned). */
    juce::RectangleList<int> refreshDisplay()
    {
        if (auto* peer = dynamic_cast<Peer*> (getPeer()))
            peer->refreshed();

        return paintFrame();
    }

    /** What the window shows: everything painted frame by frame. */
    const juce::Image& shown() const { return picture; }

    /** The same window painted whole, afresh. */
    juce::Image paintedWhole()
    {
        juce::Image whole (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        paintInto (whole, juce::RectangleList<int> (whole.getBounds()));
        return whole;
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer (RecordingWindow& w, int styleFlags) : juce::ComponentPeer (w, styleFlags), window (w) {}

        void refreshed() { vBlankListeners.call ([] (auto& listener) { listener.onVBlank(); }); }

        void repaint (const juce::Rectangle<int>& area) override { window.pending.add (area); }
        void performAnyPendingRepaintsNow() override { window.paintFrame(); }

        juce::Rectangle<int> getBounds() const override { return bounds; }
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }

        double getPlatformScaleFactor() const noexcept override { return window.scale; }
        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        RecordingWindow& window;
        juce::Rectangle<int> bounds;
    };

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

    /** The display's pixels an area of the window touches. */
    juce::Rectangle<int> onDisplay (juce::Rectangle<int> area) const
    {
        return scale == 1.0f ? area : (area.toFloat() * scale).getSmallestIntegerContainer();
    }

    /** As JUCE's Linux peer paints a frame: the areas (display pixels) cleared, then the window
        painted clipped to them, scaled to the display. */
    void paintInto (juce::Image& image, const juce::RectangleList<int>& areas)
    {
        for (const auto& area : areas)
            image.clear (area);

        auto context = getLookAndFeel().createGraphicsContext (image, {}, areas);

        if (scale != 1.0f)
            context->addTransform (juce::AffineTransform::scale (scale));

        if (auto* peer = getPeer())
            peer->handlePaint (*context);
    }

    juce::Component& content;
    const float scale;
    juce::Image picture;
    juce::RectangleList<int> pending;
};
} // namespace uitest
