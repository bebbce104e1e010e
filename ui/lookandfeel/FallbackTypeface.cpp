#include "ui/lookandfeel/FallbackTypeface.h"

#include <algorithm>

namespace
{
// A fallback typeface's glyph numbers are carried above this bit with the typeface's place in the
// list; the primary's are its own (below it on every platform: character codes or glyph indices).
constexpr int faceShift = 24;
constexpr int glyphMask = (1 << faceShift) - 1;

// A code point that no typeface maps: its glyph is the typeface's missing-glyph box.
constexpr juce::juce_wchar unmappedCharacter = 0xffff;

juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar character, int& glyph)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    glyph = glyphs.size() == 1 ? glyphs.getFirst() : 0;

    juce::Path outline;
    typeface.getOutlineForGlyph (glyph, outline);
    return outline;
}
} // namespace

// A name of its own: JUCE takes fonts of equal name, style and size for the same (its caches of
// laid-out text do), and this one draws what the primary alone would not.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryTypeface, juce::StringArray fallbackFamilies)
    : juce::Typeface (primaryTypeface != nullptr ? primaryTypeface->getName() + " with fallback" : juce::String(),
                      primaryTypeface != nullptr ? primaryTypeface->getStyle() : juce::String()),
      primary (std::move (primaryTypeface)),
      families (std::move (fallbackFamilies))
{
    jassert (primary != nullptr);
}

juce::StringArray FallbackTypeface::defaultFallbackFamilies()
{
    // Wide-coverage sans-serif faces first, then those for CJK and symbols (loadFallbacks adds the
    // platform's default sans-serif last).
#if JUCE_WINDOWS
    juce::StringArray families { "Segoe UI", "Segoe UI Symbol", "Microsoft YaHei", "Yu Gothic", "Malgun Gothic",
                                 "Microsoft JhengHei", "Nirmala UI", "Arial Unicode MS" };
#elif JUCE_MAC
    juce::StringArray families { "Helvetica Neue", "PingFang SC", "Hiragino Sans", "Apple SD Gothic Neo",
                                 "Apple Symbols", "Arial Unicode MS" };
#else
    // (JUCE reads .ttf and .otf files here, not font collections such as Noto CJK's .ttc.)
    juce::StringArray families { "DejaVu Sans", "Noto Sans", "Droid Sans Fallback", "Noto Sans Symbols2",
                                 "FreeSans", "FreeSerif" };
#endif
    return families;
}

bool FallbackTypeface::hasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    int glyph = 0, missingGlyph = 0;
    const auto outline = outlineOf (typeface, character, glyph);

    // Glyph indices: 0 is the missing glyph. Character codes (FreeType): the outline tells.
    if (glyph == 0)
        return false;

    return outline != outlineOf (typeface, unmappedCharacter, missingGlyph);
}

void FallbackTypeface::loadFallbacks()
{
    fallbacksLoaded = true;

    const auto add = [this] (juce::Typeface::Ptr typeface)
    {
        if (typeface != nullptr && typeface != primary
            && std::none_of (fallbacks.begin(), fallbacks.end(),
                             [&typeface] (const auto& f) { return f->getName() == typeface->getName(); }))
            fallbacks.push_back (std::move (typeface));
    };

    const auto installed = juce::Font::findAllTypefaceNames();

    // The plain style where a family has one, else its first.
    for (const auto& family : families)
        if (installed.contains (family))
            add (juce::Font (family, 10.0f, juce::Font::plain).getTypefacePtr());

    add (juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::plain).getTypefacePtr());
}

int FallbackTypeface::faceIndexFor (juce::juce_wchar character)
{
    const juce::ScopedLock sl (lock);

    if (const auto found = faceOfCharacter.find (character); found != faceOfCharacter.end())
        return found->second;

    int face = 0;

    // Control characters and spaces draw nothing in any typeface.
    if (character >= 0x20 && ! juce::CharacterFunctions::isWhitespace (character) && ! hasGlyph (*primary, character))
    {
        if (! fallbacksLoaded)
            loadFallbacks();

        for (size_t i = 0; i < fallbacks.size(); ++i)
        {
            if (hasGlyph (*fallbacks[i], character))
            {
                face = (int) i + 1;
                break;
            }
        }
    }

    faceOfCharacter.emplace (character, face);
    return face;
}

std::pair<juce::Typeface*, int> FallbackTypeface::decode (int glyphNumber)
{
    const int face = glyphNumber >> faceShift;

    if (face <= 0)
        return { primary.get(), glyphNumber };

    const juce::ScopedLock sl (lock);

    if ((size_t) face > fallbacks.size())
        return { nullptr, 0 };

    return { fallbacks[(size_t) face - 1].get(), glyphNumber & glyphMask };
}

float FallbackTypeface::getAscent() const
{
    return primary->getAscent();
}

float FallbackTypeface::getDescent() const
{
    return primary->getDescent();
}

float FallbackTypeface::getHeightToPointsFactor() const
{
    return primary->getHeightToPointsFactor();
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    xOffsets.add (0.0f);
    float x = 0.0f;

    // Runs of characters of one typeface, so that each keeps its own kerning.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto start = t;
        const int face = faceIndexFor (*t);
        int length = 0;

        while (! t.isEmpty() && faceIndexFor (*t) == face)
        {
            t.getAndAdvance();
            ++length;
        }

        juce::Typeface* typeface = primary.get();

        if (face > 0)
        {
            const juce::ScopedLock sl (lock);
            typeface = fallbacks[(size_t) face - 1].get();
        }

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        typeface->getGlyphPositions (juce::String (start, (size_t) length), runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (face == 0 ? runGlyphs[i] : (face << faceShift) | (runGlyphs[i] & glyphMask));
            xOffsets.add (x + runOffsets[i + 1]);
        }

        if (! runOffsets.isEmpty())
            x += runOffsets.getLast();
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const auto [typeface, glyph] = decode (glyphNumber);
    return typeface != nullptr && typeface->getOutlineForGlyph (glyph, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    const auto [typeface, glyph] = decode (glyphNumber);
    return typeface != nullptr ? typeface->getEdgeTableForGlyph (glyph, transform, fontHeight) : nullptr;
}

bool FallbackTypeface::isHinted() const
{
    return primary->isHinted();
}
