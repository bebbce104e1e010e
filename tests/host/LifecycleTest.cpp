// Instances come and go as hosts scan, load and reconfigure them: no crash, no stray files, and
// every output sample written whatever block size the host picks.

#include "HostTestSupport.h"

namespace
{
/** What constructing and destroying instances may leave in the home folder: relative paths;
    a trailing "/" marks a folder. The settings file, the lock the instances share it under, and
    the user preset folders.
*/
#define KESTROVE_PRODUCT_FOLDER KESTROVE_COMPANY_NAME "/" KESTROVE_PLUGIN_NAME "/"

const std::vector<std::string> allowedNewHomeEntries {
    ".config/",
    ".config/" KESTROVE_COMPANY_NAME "/",
    ".config/" KESTROVE_PRODUCT_FOLDER,
    ".config/" KESTROVE_PRODUCT_FOLDER KESTROVE_PLUGIN_NAME ".settings",
    ".config/" KESTROVE_PRODUCT_FOLDER KESTROVE_PLUGIN_NAME ".settings.lock",
    "Documents/",
    "Documents/" KESTROVE_COMPANY_NAME "/",
    "Documents/" KESTROVE_PRODUCT_FOLDER,
    "Documents/" KESTROVE_PRODUCT_FOLDER "Presets/",
};

TEST (Lifecycle, HundredInstancesComeAndGoWithoutPreparationOrStrayFiles)
{
    for (int i = 0; i < 100; ++i)
    {
        juce::String error;
        auto instance = hosttest::pluginHost().createInstance (error);
        ASSERT_NE (instance, nullptr) << "instance " << i << ": " << error;
    }

    const auto& before = hosttest::homeAtStart();

    for (const auto& [path, isFolder] : hosttest::listTree (hosttest::temporaryHome()))
    {
        if (before.count (path) != 0)
            continue;

        const auto entry = path + (isFolder ? "/" : "");
        EXPECT_NE (std::find (allowedNewHomeEntries.begin(), allowedNewHomeEntries.end(), entry), allowedNewHomeEntries.end())
            << "stray entry in the home folder: " << entry;
    }
}

/** Re-prepares at each block size and renders with a kick firing; returns the number of
    implausible "Output 2" samples.
*/
int countImplausibleAfterReprepares (testhost::HostedPlugin& plugin, std::vector<int> blockSizes, double sampleRate)
{
    int implausible = 0;

    for (auto blockSize : blockSizes)
    {
        plugin.prepare (sampleRate, blockSize);

        testhost::RenderRequest request;
        request.numSamples = 3 * blockSize + 17;
        request.blockSizes = { blockSize };
        request.input = testhost::InputSignal::sine (220.0, 0.25f);
        request.midi = { { 1, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } };

        const auto result = plugin.render (request);
        implausible += hosttest::countImplausible (result.output2);
        EXPECT_EQ (hosttest::countImplausible (result.main), 0) << "main output, block size " << blockSize;
    }

    return implausible;
}

// JUCE's VST3 client hands "Output 2" to the processor as scratch memory it has not cleared, so
// whatever the processor leaves unwritten reaches the host as garbage. Each preparation makes new
// scratch memory, which this test process fills with 3.4e38 (see main), so a sample left
// unwritten in any block at any size is found, not only when the heap happens to hold NaN.
TEST (Lifecycle, ReprepareAtOtherBlockSizesKeepsOutput2Finite)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto implausible = countImplausibleAfterReprepares (*plugin, { 64, 512, 4097, 8192, 64, 4097 }, 48000.0);

    EXPECT_EQ (implausible, 0) << "unwritten or non-finite samples on \"Output 2\"";
}

TEST (Lifecycle, ReprepareAtOtherRatesAndReleaseAgainAndAgain)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const double rates[] = { 44100.0, 8000.0, 384000.0, 22050.0, 48000.0, 48000.0 };

    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        plugin->prepare (rate, 1024);
        const auto result = plugin->renderSilence (2048, 1024);
        EXPECT_EQ (hosttest::countImplausible (result.main), 0);
        plugin->release();
        plugin->release();
    }
}
} // namespace
