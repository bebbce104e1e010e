#pragma once

#include "engine/processor/EffectProcessor.h"

/** This product's processor: its buses, kernel, preset manager and editor. */
class KestroveProcessor : public EffectProcessor
{
public:
    KestroveProcessor();

    juce::AudioProcessorEditor* createEditor() override;

private:
    static BusesProperties kestroveBuses();
};

/** The product's editor; defined with the editor, which the engine does not include. */
juce::AudioProcessorEditor* createKestroveEditor (KestroveProcessor& processor);
