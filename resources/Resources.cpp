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
