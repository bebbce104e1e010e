#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>
#include <vector>

/**
    A typeface that draws every character its primary typeface has with that typeface, and every
    other one with the first of a list of system typefaces that has it, instead of the primary's
    empty box. Characters that none has keep the box. It takes the primary's style and metrics and
    the primary's own glyph numbers, so text the primary covers comes out exactly as before; its
    name is the primary's with " with fallback".

    The system typefaces are looked up on the first character the primary lacks; which typeface
    draws a character is worked out once and kept.
*/
class FallbackTypeface : public juce::Typeface
{
public:
    FallbackTypeface (juce::Typeface::Ptr primaryTypeface, juce::StringArray fallbackFamilies);

    /** The system's typefaces to try, in order, on this platform. */
    static juce::StringArray defaultFallbackFamilies();

    /** True when the typeface has a glyph of its own for the character, not its missing-glyph box. */
    static bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

    /** 0 when the primary draws the character, n when the n-th typeface found does. */
    int faceIndexFor (juce::juce_wchar character);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                          float fontHeight) override;
    bool isHinted() const override;

private:
    /** The typeface of a glyph number and its number there. */
    std::pair<juce::Typeface*, int> decode (int glyphNumber);
    void loadFallbacks();

    juce::CriticalSection lock;
    const juce::Typeface::Ptr primary;
    const juce::StringArray families;
    // The typefaces found on the system, in the order of families; loaded on first need.
    std::vector<juce::Typeface::Ptr> fallbacks;
    bool fallbacksLoaded = false;
    std::unordered_map<juce::juce_wchar, int> faceOfCharacter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};
