// Two processes, each with an instance of the plug-in, star and clear favourites at the same
// time in the same settings file, as two DAWs of one user do: no star either sets is lost and none
// either clears comes back, whether it was written at once or kept beside the file while the
// other held it (see FavouritesWriterMain.cpp, which checks each of its steps), and at their end
// everything is in the file.

#include "engine/processor/PluginProcessor.h"
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
struct Writer
{
    juce::StringArray presets;
    int toggles;

    /** The lines the stored text holds for this writer's presets at its end: each toggled an odd
        number of times is on. */
    juce::StringArray finalLines() const
    {
        juce::StringArray lines;

        for (int i = 0; i < presets.size(); ++i)
            if ((toggles / presets.size() + (i < toggles % presets.size() ? 1 : 0)) % 2 == 1)
                lines.add ("FACTORY/" + presets[i]);

        return lines;
    }
};

juce::String storedFavourites()
{
    juce::PropertiesFile settings (SettingsFile::defaultLocation(), SettingsFile::juceOptions());
    return settings.getValue ("favorites");
}

/** The changes kept beside the settings file that nobody folded in. */
int pendingChanges()
{
    const auto file = SettingsFile::defaultLocation();
    return file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, file.getFileName() + ".pending-*");
}
} // namespace

TEST (FavouritesBetweenProcesses, TwoProcessesTogglingStarsAtOnceLoseNothing)
{
    const Writer writers[] = {
        { juce::StringArray ("TECHNO", "ZAP", "JIG", "PUNCH"), 202 },
        { juce::StringArray ("DEEP", "GROOVE", "SUB", "MATH"), 201 },
    };

    // Both on this test's home, which the children inherit.
    juce::OwnedArray<juce::ChildProcess> children;

    for (const auto& writer : writers)
    {
        auto* child = children.add (new juce::ChildProcess());
        ASSERT_TRUE (child->start (juce::StringArray (KESTROVE_FAVOURITES_WRITER, writer.presets.joinIntoString (","),
                                                      juce::String (writer.toggles))));
    }

    for (int i = 0; i < children.size(); ++i)
    {
        const auto output = children[i]->readAllProcessOutput();
        EXPECT_TRUE (children[i]->waitForProcessToFinish (300000)) << output;
        EXPECT_EQ (children[i]->getExitCode(), 0u) << output;
        std::cout << "writer " << i << ": " << output.trimEnd().fromLastOccurrenceOf ("\n", false, false) << "\n";
    }

    juce::StringArray expected;

    for (const auto& writer : writers)
        expected.addArray (writer.finalLines());

    auto stored = juce::StringArray::fromLines (storedFavourites().trimEnd());
    stored.sort (false);
    expected.sort (false);
    EXPECT_EQ (stored, expected);
    EXPECT_EQ (pendingChanges(), 0);
}
