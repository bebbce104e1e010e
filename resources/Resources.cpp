/*
 * Pairs each compiled-in data block with its byte count from the generated binary data header and
 * returns them as an EmbeddedResource. The returned struct points at that data and holds no copy
 * of the bytes.
 */
#include "resources/Resources.h"

#include "KestroveBinaryData.h"

EmbeddedResource factoryPresetArchive()
{
    return { KestroveBinary::FactoryPresets_zip, KestroveBinary::FactoryPresets_zipSize };
}

EmbeddedResource userPresetsImage()
{
    return { KestroveBinary::UserPresets_png, KestroveBinary::UserPresets_pngSize };
}

EmbeddedResource oswaldLightFont()
{
    return { KestroveBinary::Oswald_300Light_ttf, KestroveBinary::Oswald_300Light_ttfSize };
}

EmbeddedResource oswaldBoldFont()
{
    return { KestroveBinary::Oswald_700Bold_ttf, KestroveBinary::Oswald_700Bold_ttfSize };
}

EmbeddedResource makerLogoSvg()
{
    return { KestroveBinary::MakerLogo_svg, KestroveBinary::MakerLogo_svgSize };
}

EmbeddedResource productLogoSvg()
{
    return { KestroveBinary::ProductLogo_svg, KestroveBinary::ProductLogo_svgSize };
}
