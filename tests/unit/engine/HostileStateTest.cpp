// Plug-in states from other machines: what a restore keeps, and what it refuses.

#include "engine/processor/KestroveProcessor.h"
#include "engine/xml/XmlSafety.h"
#include "support/ProcessorHarness.h"
#include "support/StateBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Returns a fresh block filled by getStateInformation, so each call sees the state as it is at
// that moment; the test compares these blocks byte for byte.
juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Parses the saved block back with the framework's getXmlFromBinary; the result is null when the
// block does not hold that format, which is why callers assert against nullptr.
std::unique_ptr<juce::XmlElement> savedXml (juce::AudioProcessor& processor)
{
    const auto block = stateOf (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Joins `times` copies of `text` through a stream, e.g. repeated ("<a>", 3) gives "<a><a><a>";
// zero times gives an empty string.
juce::String repeated (const juce::String& text, int times)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < times; ++i)
        out << text;

    return out.toUTF8();
}

// Prefixed to every hand-built state text so it reads as a complete XML document.
const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
} // namespace

// Unknown root attributes used to stay in the tree and travel into every later save (87,000 of
// them made each save take 16 s); unknown children, other elements and a "PARAM" without an ID
// did so too, and went into the next saved preset as keys of their own.
TEST (HostileState, OnlyTheStatesOwnAttributesAndParametersAreKept)
{
    juce::MemoryOutputStream text;
    text << declaration << "<Parameters PresetName=\"DEFAULT\" HasPresetBeenModified=\"1\"";

    // 3001 is prime and 7919 % 3001 is 1917, so the 3000 names are distinct but out of order: i =
    // 1 gives u1917, and i = 2 gives u833.
    for (int i = 0; i < 3000; ++i)
        text << " u" << (i * 7919 % 3001) << "=\"x\"";

    // One usable "PARAM", then four kinds of junk: an unknown ID with an extra attribute, a
    // "PARAM" without an ID, a foreign element with a text node after it, and a "PARAM" with an
    // empty ID.
    text << "><PARAM id=\"KickTune\" value=\"55\"/><PARAM id=\"Evil\" value=\"3\" extra=\"y\"/>"
            "<PARAM value=\"4\"/><Other note=\"z\"/>text<PARAM id=\"\" value=\"5\"/></Parameters>";

    // Despite the junk, the one valid value and the modified flag must both come through the
    // restore.
    KestroveProcessor processor;
    restore (processor, stateWithText (text.toString()));
    EXPECT_FLOAT_EQ (getPlainValue (processor, "KickTune"), 55.0f);
    EXPECT_TRUE (processor.presetManager->isModified());

    // The state: its two attributes and one "PARAM" per host parameter, in ascending order of ID.
    juce::StringArray hostIds;

    for (auto* p : processor.kernel->getParameterList()->all)
        hostIds.add (p->name);

    // A case-sensitive ascending sort, since false means case is not ignored; the saved children
    // must appear in this same order.
    hostIds.sort (false);
    ASSERT_EQ (hostIds.size(), 36);

    const auto saved = savedXml (processor);
    ASSERT_NE (saved, nullptr);
    // Only the two attributes the state itself writes survive, in this order; none of the 3000 "u"
    // attributes remain.
    EXPECT_EQ (saved->getNumAttributes(), 2);
    EXPECT_EQ (saved->getAttributeName (0), "PresetName");
    EXPECT_EQ (saved->getAttributeName (1), "HasPresetBeenModified");

    juce::StringArray savedIds;

    for (const auto* child : saved->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        // Each child keeps exactly two attributes, its ID and its value, so the "extra" attribute
        // on the junk entry is gone.
        EXPECT_EQ (child->getNumAttributes(), 2);
        savedIds.add (child->getStringAttribute ("id"));
    }

    // StringArray equality also compares order, so this checks both which IDs are saved and that
    // they are sorted.
    EXPECT_EQ (savedIds, hostIds);

    // And so every later state, and the next preset: the parameters' keys only.
    KestroveProcessor next;
    // A fresh processor restored from the cleaned state must save identical bytes, so nothing from
    // the junk comes back on a second pass.
    restore (next, stateOf (processor));
    EXPECT_EQ (stateOf (next), stateOf (processor));

    ASSERT_EQ (next.presetManager->savePreset ("After Junk", {}), PresetSaveResult::saved);
    auto* loaded = next.presetManager->getLoadedPreset();
    ASSERT_NE (loaded, nullptr);
    // Reads back the preset file written to the loaded preset's path, to check what actually went
    // onto disk.
    const auto preset = juce::File (loaded->filePath).loadFileAsString();
    EXPECT_FALSE (preset.contains ("Evil"));
    EXPECT_FALSE (preset.contains ("<key></key>"));

    const auto document = xmlsafety::parse (preset);
    ASSERT_NE (document, nullptr);
    juce::StringArray keys;

    // Collects the text of every "key" element under the document's first child; these must be the
    // host IDs, in the same sorted order.
    for (const auto* element : document->getFirstChildElement()->getChildWithTagNameIterator ("key"))
        keys.add (element->getAllSubText());

    EXPECT_EQ (keys, hostIds);
}

// The framework applies every child that carries a parameter's ID, of any tag and in order, so
// each one is checked: an unusable value keeps the current value, one beyond the range is clamped
// and the tree holds what the parameter holds.
TEST (HostileState, EveryChildCarryingAParametersIdIsChecked)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // These values differ from the ones in the restored text, so any child that gets applied shows
    // up in the expectations below.
    setPlainValue (processor, "KickTune", 44.0f);
    setPlainValue (processor, "KickDecay", 400.0f);
    setPlainValue (processor, "KickBody", 0.0f);

    // KickTune appears twice, first 50 and then "nan"; KickDecay comes under a non-"PARAM" tag
    // with "inf"; KickBody gets 1e39, which is beyond float range; Groove gets a value below its
    // range; KickPunchDecay has no value at all.
    restore (processor, stateWithText (declaration + "<Parameters PresetName=\"DEFAULT\" HasPresetBeenModified=\"0\">"
                                       "<PARAM id=\"KickTune\" value=\"50\"/><PARAM id=\"KickTune\" value=\"nan\"/>"
                                       "<Foo id=\"KickDecay\" value=\"inf\"/><PARAM id=\"KickBody\" value=\"1e39\"/>"
                                       "<PARAM id=\"Groove\" value=\"-5\"/><PARAM id=\"KickPunchDecay\"/></Parameters>"));

    // KickTune must end at 44, its value from before the restore, and not at the 50 carried by the
    // earlier child.
    EXPECT_FLOAT_EQ (getPlainValue (processor, "KickTune"), 44.0f);
    EXPECT_FLOAT_EQ (getPlainValue (processor, "KickDecay"), 400.0f);
    EXPECT_FLOAT_EQ (getPlainValue (processor, "KickBody"), 0.0f);
    // Groove's -5 is raised to 50, which is also the lowest value the kernel test shows being
    // clamped to.
    EXPECT_FLOAT_EQ (getPlainValue (processor, "Groove"), 50.0f);

    for (auto* p : processor.kernel->getParameterList()->all)
    {
        // Only parameters that have a ramp are checked; the target of each such ramp must stay
        // finite after the hostile values.
        if (auto* ramp = p->smoother->ramp.get())
        {
            EXPECT_TRUE (std::isfinite (ramp->target.load())) << p->name;
        }
    }

    const auto saved = savedXml (processor);
    ASSERT_NE (saved, nullptr);

    for (const auto* child : saved->getChildIterator())
    {
        const auto value = child->getStringAttribute ("value");
        double number = 0.0;
        // Every value text in the next save must parse with the project's finite-number check; the
        // ID and the text are printed on failure.
        EXPECT_TRUE (xmlsafety::parseFiniteNumber (value, number)) << child->getStringAttribute ("id") << " " << value;
    }

    // The out-of-range KickBody value must be held in the tree as 0, matching the parameter's own
    // value.
    EXPECT_EQ (saved->getChildByAttribute ("id", "KickBody")->getDoubleAttribute ("value"), 0.0);
}

TEST (HostileState, TextsBeyondTheBoundsChangeNothing)
{
    KestroveProcessor other;
    // A KickTune of 70 tells a state that was taken apart from the default of 37, which the cases
    // that fail to restore keep.
    setPlainValue (other, "KickTune", 70.0f);
    // The framework's binary state starts with an 8-byte header and ends with a zero byte;
    // skipping 8 bytes and dropping 9 leaves just the XML text.
    const auto valid = juce::String::fromUTF8 (static_cast<const char*> (stateOf (other).getData()) + 8,
                                               (int) stateOf (other).getSize() - 9);
    // Spaces needed to reach exactly maximumTextBytes: with a 900-byte text and a 1000-byte limit,
    // 100 pads to the limit and 101 goes one byte over.
    const auto padding = (int) (xmlsafety::maximumTextBytes - valid.getNumBytesAsUTF8());

    // Each case carries a trace name, the block to restore, and whether the restore should take
    // effect.
    const struct
    {
        const char* name;
        juce::MemoryBlock block;
        bool restores;
    } cases[] = {
        { "a valid state", stateWithText (valid), true },
        { "a length that counts the zero byte", stateWithText (valid, true), true },
        { "padded to the longest text allowed", stateWithText (valid + repeated (" ", padding)), true },
        { "one byte longer", stateWithText (valid + repeated (" ", padding + 1)), false },
        { "100,000 levels", stateWithText (valid.replace ("</Parameters>", repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</Parameters>")), false },
        { "30,000 levels", stateWithText (valid.replace ("</Parameters>", repeated ("<a>", 30000) + repeated ("</a>", 30000) + "</Parameters>")), false },
        { "30,000 unclosed", stateWithText (valid.replace ("</Parameters>", repeated ("<a>", 30000))), false },
        { "a close tag of another element", stateWithText (valid.replace ("</Parameters>", "</Parametres>")), false },
        { "cut before the root closes", stateWithText (valid.upToLastOccurrenceOf ("<PARAM", false, false)), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor for each case, so one case's restore cannot leak into the next.
        KestroveProcessor processor;
        const auto before = stateOf (processor);
        restore (processor, c.block);

        if (c.restores)
        {
            EXPECT_FLOAT_EQ (getPlainValue (processor, "KickTune"), 70.0f);
        }
        else
        {
            // A refused restore leaves the default KickTune of 37 and a state identical byte for
            // byte to the one taken before the restore.
            EXPECT_FLOAT_EQ (getPlainValue (processor, "KickTune"), 37.0f);
            EXPECT_EQ (stateOf (processor), before);
        }
    }
}
