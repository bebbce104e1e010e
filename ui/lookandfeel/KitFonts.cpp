#include "ui/lookandfeel/KitFonts.h"

#include "resources/Resources.h"
#include "ui/lookandfeel/FallbackTypeface.h"

#include <juce_events/juce_events.h>

namespace
{
/** The embedded face for everything it covers; the system's faces for the rest (CJK, symbols),
    which Oswald would show as boxes. */
juce::Typeface::Ptr makeTypeface (EmbeddedResource font)
{
    auto embedded = juce::Typeface::createSystemTypefaceFor (font.data, static_cast<size_t> (font.size));

    if (embedded == nullptr)
        return embedded;

    return new FallbackTypeface (std::move (embedded), FallbackTypeface::defaultFallbackFamilies());
}

/** The two typefaces, made on first use and released when JUCE shuts down (when a plug-in's last
    instance goes), not by static destruction after JUCE's leak checks have run. */
class KitTypefaces : private juce::DeletedAtShutdown
{
public:
    ~KitTypefaces() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr light = makeTypeface (oswaldLightFont());
    const juce::Typeface::Ptr bold = makeTypeface (oswaldBoldFont());

    JUCE_DECLARE_SINGLETON (KitTypefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (KitTypefaces)
} // namespace

juce::Typeface::Ptr getKitTypeface()
{
    return KitTypefaces::getInstance()->light;
}

juce::Typeface::Ptr getKitBoldTypeface()
{
    return KitTypefaces::getInstance()->bold;
}

juce::Font kitFontOfHeight (float height)
{
    return juce::Font (getKitTypeface()).withHeight (height);
}

juce::Font kitBoldFontOfHeight (float height)
{
    return juce::Font (getKitBoldTypeface()).withHeight (height);
}
