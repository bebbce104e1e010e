#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace testhost
{
class HostedPlugin;

/** Runs the message loop for a while: the plug-in's own editor draws, times and reads its X
    events through the host's run loop, so nothing it shows happens without this. */
void pumpMessages (int milliseconds);

/** The plug-in's editor in a top-level window of its own on the X display (Xvfb), as a DAW
    shows it. The process must have kept its display (prepareProcessForHosting (true)). */
class EditorWindow
{
public:
    /** Where the first editor opens on the screen; a second one opens below it. */
    static constexpr juce::Point<int> firstPosition { 32, 32 }, secondPosition { 32, 544 };

    /** Opens the editor with its top left at a place on the screen; check isOpen(). */
    explicit EditorWindow (HostedPlugin& plugin, juce::Point<int> topLeft = firstPosition);
    ~EditorWindow();

    bool isOpen() const noexcept { return editor != nullptr; }

    /** The editor's size as the host sees it. */
    juce::Rectangle<int> getBounds() const;

    /** Asks for a new size, as a user dragging the window's corner does. */
    void resize (int width, int height);

    /** Drags the editor's own resize corner with real X events (xdotool) to where the editor
        would be the given size, as a user does: the pointer moves there in steps of a few pixels,
        so the editor passes the sizes between; its limits decide where it stops. false when
        xdotool could not be run. */
    bool dragCorner (int width, int height);

    /** What the screen shows of the window (read back from the X server). */
    juce::Image grab() const;

    /** Presses and releases a mouse button at a point of the editor with real X events (xdotool),
        as a user's click; false when xdotool could not be run. */
    bool click (juce::Point<int> position, int button = 1);

    /** Presses a mouse button at a point of the editor and moves the pointer 10 pixels up with
        the button held (real X events): a drag under way. false when xdotool could not be run. */
    bool press (juce::Point<int> position, int button = 1);

    /** Types a text with real X key events (xdotool type) into the editor, wherever its keyboard
        focus is; false when xdotool could not be run. */
    bool type (const juce::String& text);

    /** Presses and releases a key or a combination given by X keysym names ("Tab", "Return",
        "shift+Tab") with real X key events (xdotool key); false when xdotool could not be run. */
    bool key (const juce::String& keys);

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Lets go of a mouse button with a real X event (xdotool), wherever the pointer is and whether or
    not a window is there; false when xdotool could not be run. */
bool releaseMouseButton (int button = 1);
} // namespace testhost
