#pragma once

#include "ui/core/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class ParameterBase;

/** The kit's kinds of control, by the code a design names them with. A negative code means no
    control. */
namespace ContainerType
{
enum : int
{
    slider = 0,
    doubleSlider = 1,
    knob = 2,
    waveformKnob = 3,
    onOff = 4,
    onOffGroup = 5,
    bitFlagsGroup = 6,
    simpleButton = 7,
    xyControl = 8,
    valdrixXYControl = 9,
    xyMidi = 10,
    filter = 11,
    doubleFilter = 12,
    radio = 13,
    peakMeter = 14,
    dropdownList = 15,
    multiOscilloscope = 16,
    pelvornView = 17,
    stepSequencer = 18,
    curveSequencer = 19,
    waveshaperView = 20,
    phaserView = 21,
    mutableContainer = 22,
    adsr = 23,
    quendalView = 24,
    wavetableView = 25,
    simpleCurve = 26,
    compressorView = 27,
    multibandCompressor = 28,
    sampleView = 29
};
} // namespace ContainerType

/**
    Turns one design record into one control: the container of a type code over the main
    parameter, with the label, the extra parameters, option texts and values the kind needs.

    A record with fewer extra parameters than its kind reads is a fault in the fixed design tables
    and raises std::out_of_range. A product may derive from the builder to add kinds.
*/
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    /** The new container, or null for a code that builds nothing. */
    virtual std::unique_ptr<UIContainer> createContainer (ParameterBase* parameter, std::string label, int containerType,
                                                          std::vector<ParameterBase*> extraParameters,
                                                          std::vector<std::string> options, std::vector<float> values);
};
