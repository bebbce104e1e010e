#include "ui/lookandfeel/KitFonts.h"

#include "resources/Resources.h"

namespace
{
juce::Typeface::Ptr makeTypeface (EmbeddedResource font)
{
    return juce::Typeface::createSystemTypefaceFor (font.data, static_cast<size_t> (font.size));
}
} // namespace

juce::Typeface::Ptr getKitTypeface()
{
    static const juce::Typeface::Ptr typeface = makeTypeface (oswaldLightFont());
    return typeface;
}

juce::Typeface::Ptr getKitBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = makeTypeface (oswaldBoldFont());
    return typeface;
}

juce::Font kitFontOfHeight (float height)
{
    return juce::Font (getKitTypeface()).withHeight (height);
}

juce::Font kitBoldFontOfHeight (float height)
{
    return juce::Font (getKitBoldTypeface()).withHeight (height);
}
