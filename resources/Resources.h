#pragma once

#include <cstddef>

/** A block of data compiled into the module. */
struct EmbeddedResource
{
    const void* data = nullptr;
    int size = 0;
};

/** The factory preset archive (a ZIP holding "Presets/Factory/"). */
EmbeddedResource factoryPresetArchive();

/** The image of the user presets' pack (480 x 480 PNG). */
EmbeddedResource userPresetsImage();

/** The kit's typeface, Oswald Light (TrueType). */
EmbeddedResource oswaldLightFont();

/** Oswald Bold (TrueType), for titles that need weight. */
EmbeddedResource oswaldBoldFont();

/** The maker's logo (SVG text, view box 0 0 400 400). */
EmbeddedResource makerLogoSvg();

/** The product's logo (SVG text, view box 0 0 400 400). */
EmbeddedResource productLogoSvg();
