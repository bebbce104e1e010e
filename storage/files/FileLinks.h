#pragma once

#include <juce_core/juce_core.h>

namespace storage
{
/** The file that a path names at the end of its links (at most 40 of them, as the system follows),
    in its real folder: each relative target is taken from the folder its link really is in, as the
    system takes it, since ".." climbs from there and not from the path as written. The path itself
    when it is no link, or names nothing yet (then in its real folder, when that exists). A write
    goes beside this file, so that its rename replaces that one and a link stays a link. */
juce::File followLinks (const juce::File& file);
} // namespace storage
