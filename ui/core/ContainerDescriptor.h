#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <vector>

/** A design's record for the control of one parameter index. */
struct ContainerDescriptor
{
    ContainerDescriptor (std::string containerLabel = {}, int type = -1, std::vector<int> extraIds = {},
                         std::vector<std::string> containerOptions = {}, std::vector<bool> borders = { false, false },
                         std::vector<float> containerValues = {})
        : label (std::move (containerLabel)),
          containerType (type),
          extraParameterIds (std::move (extraIds)),
          options (std::move (containerOptions)),
          borderLines (std::move (borders)),
          values (std::move (containerValues))
    {
    }

    /** The container's title (the container upper-cases it). */
    std::string label;
    /** The container factory's code; negative for no container. */
    int containerType = -1;
    /** Indices of further parameters, in the order the container kind expects them. */
    std::vector<int> extraParameterIds;
    /** Texts, choice names or a waveform specification, as the kind needs. */
    std::vector<std::string> options;
    /** Entry 0: the left accent tick; entry 1: the right one. */
    std::vector<bool> borderLines { false, false };
    /** Float values for the kinds that take them. */
    std::vector<float> values;
    /** The colour of the section that holds the control, stored by the editor. */
    juce::Colour colour { 0xff000000 };
};

/** Descriptors by parameter index, in index order. */
using ContainerDescriptorMap = std::map<int, ContainerDescriptor>;
