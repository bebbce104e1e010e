#pragma once

#include <juce_graphics/juce_graphics.h>

/** A small line icon built as a path for a given size. x and y are not used: every icon is built
    in (0, 0, width, height). */
class IconPath
{
public:
    virtual ~IconPath() = default;
    virtual juce::Path createPath (float x, float y, float width, float height) const = 0;
};

/** A die showing five: the randomise button. */
class DicePath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

/** An arrow bowing back to the left: undo (redo is the same path mirrored). */
class UndoPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

/** A page open at its upper right corner with an arrow leaving it: a web link. */
class WebUrlPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

/** A five-pointed star of the height's size, left-aligned: a favourite. */
class StarPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};

/** A folder with its tab on the left: a preset pack. */
class PresetPackPath : public IconPath
{
public:
    juce::Path createPath (float x, float y, float width, float height) const override;
};
