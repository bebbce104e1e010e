#pragma once

/**
    The main of a test executable: runs every test with JUCE's GUI started, failed JUCE assertions
    failing the running test (see JuceAssertions.h), and fresh home, documents and settings folders
    for every test, so no test reads or writes the user's real presets and favourites and no test
    sees what another left behind: the tests pass in one process, in any order. The folders go when
    the test ends.
*/
namespace testprocess
{
int runAllTests (int& argc, char** argv);

/** Runs JUCE's message loop on this thread for a while. Our JUCE builds have no modal loops, so
    runDispatchLoopUntil is not there; this is the step that loop repeats on Linux. */
void pumpMessages (int milliseconds = 20);
} // namespace testprocess
