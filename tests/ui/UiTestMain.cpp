#include "support/JuceAssertions.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// Xvfb may refuse a request that a real server accepts; JUCE's default handler would end the
// process on the first one.
int tolerateXErrors (Display*, XErrorEvent*)
{
    return 0;
}

/** A fresh home, documents and settings folder for every test, removed after it, so tests
    never see each other's presets or favourites, in any order and in one process. */
class FreshHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart (const ::testing::TestInfo&) override { home = std::make_unique<uitest::TemporaryHome>(); }
    void OnTestEnd (const ::testing::TestInfo&) override { home.reset(); }

private:
    std::unique_ptr<uitest::TemporaryHome> home;
};
} // namespace

int main (int argc, char** argv)
{
    ::XInitThreads();
    ::XSetErrorHandler (tolerateXErrors);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    juce::ScopedJuceInitialiser_GUI juce;
    juceassertions::install();
    const auto result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
