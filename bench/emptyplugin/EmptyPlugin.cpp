// A plug-in that does nothing, with Kestrove's buses: hosted the same way, it times the host's
// own share of a render, which a timing of the real bundle has subtracted.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class EmptyPlugin : public juce::AudioProcessor
{
public:
    EmptyPlugin()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Kestrove Empty"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyPlugin();
}
