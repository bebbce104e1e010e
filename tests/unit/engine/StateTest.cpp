/*
 * Checks the processor's saved state: its byte layout, a save-and-restore round trip, how restores
 * drive the kernel's ramps and on/off parameters, and damaged or crafted states that must change
 * nothing or must leave every value finite and in range. Helpers build states by hand as a
 * four-byte tag, a 32-bit little-endian length field, the text and a trailing zero byte. Other
 * helpers read parameter values in plain units in getParameters order, so two readings can be
 * compared element by element.
 */
#include "engine/dsp/Conversions.h"
#include "engine/processor/KestroveProcessor.h"
#include "support/JuceAssertions.h"
#include "support/ModifiedMark.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Values come in getParameters order, and any parameter that is not a RangedAudioParameter is
// skipped.
std::vector<float> allPlainValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));

    return values;
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** A state in the framework's binary form around an arbitrary text. */
juce::MemoryBlock stateWithText (const juce::String& text)
{
    // For example, "<Parameters/>" (13 bytes) makes a 22-byte block: 4 bytes of tag, 4 of length,
    // 13 of text and 1 zero byte.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    const auto utf8 = text.toStdString();
    // Here the length field counts the text plus its zero byte.
    out.writeInt ((int) utf8.size() + 1);
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    return block;
}

juce::String textOf (const juce::MemoryBlock& state)
{
    // Skips the 8-byte header and drops the trailing zero, leaving size − 9 bytes of text.
    return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
}
} // namespace

TEST (State, BytesFollowTheFrameworkFormat)
{
    KestroveProcessor processor;
    const auto state = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (state.getData());

    // More than 9 bytes means at least one byte of text follows the header.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The processor's length field counts only the text, without the zero byte.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto text = textOf (state);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The whole XML is written on a single line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Parameters"));
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "0");

    juce::StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        ids.add (child->getStringAttribute ("id"));
    }

    // There are 36 PARAM children, one per parameter, and the loop below requires their ids to be
    // in strictly ascending order.
    ASSERT_EQ (ids.size(), 36);
    EXPECT_EQ (ids[0], "CompressorAttack");
    EXPECT_EQ (ids[35], "Trigger");

    for (int i = 1; i < ids.size(); ++i)
        EXPECT_LT (ids[i - 1].compare (ids[i]), 0) << ids[i];
}

TEST (State, RoundTripRestoresEveryValueAndTheModifiedFlag)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    setPlainValue (processor, "KickTune", 55.0f);
    const auto saved = stateOf (processor);
    const auto savedValues = allPlainValues (processor);
    // Any change to a parameter marks the saved state as modified, stored as "1".
    EXPECT_EQ (juce::parseXML (textOf (saved))->getStringAttribute ("HasPresetBeenModified"), "1");

    // Each normalised value v becomes 0.9 − 0.5v, so 0 becomes 0.9 and 1 becomes 0.4; only v = 0.6
    // maps to itself, and the assert below confirms that values did change.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (0.9f - p->getValue() * 0.5f);

    ASSERT_NE (allPlainValues (processor), savedValues);

    // The flag is cleared first, so that only the restore can set it back.
    restoreModifiedMark (processor, false);
    ASSERT_FALSE (processor.presetManager->isModified());
    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto restored = allPlainValues (processor);

    for (size_t i = 0; i < savedValues.size(); ++i)
        EXPECT_NEAR (restored[i], savedValues[i], 1.0e-4f) << i;

    // The listeners set the flag while the tree was replaced; the stored flag wins.
    EXPECT_TRUE (processor.presetManager->isModified());
    // A restore leaves no undo history behind.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (State, ARestoredValueRampsTheKernelInsteadOfJumping)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    KestroveProcessor other;
    // The second processor only serves to produce a state with a different KickTune.
    setPlainValue (other, "KickTune", 80.0f);
    const auto saved = stateOf (other);

    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    auto* ramp = processor.kernel->getParameterList()->findParameter ("KickTune")->smoother->ramp.get();
    // 881 is the ramp length at 44100 Hz, so the restored value glides to its target instead of
    // jumping.
    EXPECT_EQ (ramp->remaining.load(), 881u);
    // The ramp works in MIDI note units, so the target is hzToMidiNote(80).
    EXPECT_NEAR (ramp->target.load(), hzToMidiNote (80.0f), 1.0e-3f);
}

namespace
{
/** The value a smoothed parameter's ramp in the engine is heading for. */
float engineTarget (KestroveProcessor& processor, const char* name)
{
    // pendingTarget is the value the ramp is heading for.
    return processor.kernel->getParameterList()->findParameter (name)->smoother->ramp->pendingTarget.load();
}

float hostValue (KestroveProcessor& processor, const char* name)
{
    return processor.parameterState.getRawParameterValue (name)->load();
}
} // namespace

// "CompressorRelease" holds its default as 99.900154 ms (its host position moves in steps of
// 0.001): the engine must run at that, from the start and after every restore, also when the
// restored value equals the current one and so reaches no listener.
TEST (State, TheEngineRunsAtTheHostParametersValues)
{
    KestroveProcessor processor;
    EXPECT_NEAR (hostValue (processor, "CompressorRelease"), 99.900154f, 1.0e-4f);
    EXPECT_EQ (engineTarget (processor, "CompressorRelease"), hostValue (processor, "CompressorRelease"));

    processor.prepareToPlay (44100.0, 512);
    const auto saved = stateOf (processor);

    // The engine drifts from the host (as it did when it started at the unquantised default);
    // the restored value is the current one.
    const auto releaseId = processor.kernel->getParameterList()->findParameter ("CompressorRelease")->id;
    // Writing to the kernel directly bypasses the host parameter, so the engine and the host now
    // disagree.
    processor.kernel->setParameter (releaseId, 500.0f, 0);
    ASSERT_EQ (engineTarget (processor, "CompressorRelease"), 500.0f);

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    // The saved value equals the host's current one, so no listener fires, yet the restore must
    // still bring the engine back to it.
    EXPECT_EQ (engineTarget (processor, "CompressorRelease"), hostValue (processor, "CompressorRelease"));

    // A value that does change still ramps over the ramp length, and only once.
    KestroveProcessor other;
    setPlainValue (other, "KickTune", 80.0f);
    const auto changed = stateOf (other);
    processor.setStateInformation (changed.getData(), (int) changed.getSize());

    auto* ramp = processor.kernel->getParameterList()->findParameter ("KickTune")->smoother->ramp.get();
    // remaining is exactly 881, which shows the ramp was started once and not restarted.
    EXPECT_EQ (ramp->remaining.load(), 881u);
    EXPECT_NEAR (ramp->target.load(), hzToMidiNote (80.0f), 1.0e-3f);
}

// The framework's on/off parameter keeps the raw value a host sent (0.22 reads as off), and a
// restore passes over a parameter whose rounded value does not change: the host would read 0.22
// back where it saved 0.
TEST (State, OnOffParametersComeBackAsSaved)
{
    const char* names[] = { "Trigger", "GhostMode", "MidiNotes" };

    for (const bool savedOn : { false, true })
    {
        SCOPED_TRACE (savedOn);
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 512);

        for (auto* name : names)
            processor.parameterState.getParameter (name)->setValueNotifyingHost (savedOn ? 1.0f : 0.0f);

        const auto saved = stateOf (processor);

        // Raw values on the same side of 0.5 as the saved ones, then on the other side.
        for (const float stray : { savedOn ? 0.73f : 0.22f, savedOn ? 0.22f : 0.73f })
        {
            for (auto* name : names)
                processor.parameterState.getParameter (name)->setValueNotifyingHost (stray);

            processor.setStateInformation (saved.getData(), (int) saved.getSize());

            for (auto* name : names)
                EXPECT_EQ (processor.parameterState.getParameter (name)->getValue(), savedOn ? 1.0f : 0.0f)
                    << name << " after " << stray;
        }
    }
}

TEST (State, InvalidStatesChangeNothing)
{
    // The entity a expands to itself twice.
    const juce::String entityBomb =
        "<?xml version=\"1.0\"?><!DOCTYPE Parameters [<!ENTITY a \"&a;&a;\">]>"
        "<Parameters PresetName=\"&a;\"><PARAM id=\"KickTune\" value=\"80\"/></Parameters>";
    const juce::String plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>";
    const juce::String internalSubset =
        "<?xml version=\"1.0\"?><!DOCTYPE Parameters [ <!ELEMENT Parameters ANY> ]>"
        "<Parameters><PARAM id=\"KickTune\" value=\"80\"/></Parameters>";

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.emplace_back ("empty", juce::MemoryBlock());
    // The header claims 5 bytes of text, but none follow.
    cases.emplace_back ("eight bytes", juce::MemoryBlock ("VC2!\x05\0\0\0", 8));
    cases.emplace_back ("wrong magic", [] { auto b = stateWithText ("<Parameters/>"); static_cast<char*> (b.getData())[0] = 'X'; return b; }());
    // The length field is zero. In the next case, four 0xff bytes read as −1.
    cases.emplace_back ("zero length", [] { auto b = stateWithText ("<Parameters/>"); std::memset (b.begin() + 4, 0, 4); return b; }());
    cases.emplace_back ("negative length", [] { auto b = stateWithText ("<Parameters/>"); std::memset (b.begin() + 4, 0xff, 4); return b; }());
    cases.emplace_back ("plist root", stateWithText (plist));
    cases.emplace_back ("entity bomb", stateWithText (entityBomb));
    cases.emplace_back ("internal subset", stateWithText (internalSubset));
    cases.emplace_back ("not xml", stateWithText ("this is not xml"));
    cases.emplace_back ("truncated xml", stateWithText ("<Parameters><PARAM id=\"KickTune\" value=\"80\"/>"));

    KestroveProcessor processor;
    setPlainValue (processor, "KickTune", 44.0f);
    // A known value and a cleared flag are set first, so any change made by a rejected state shows
    // up.
    restoreModifiedMark (processor, false);
    const auto before = allPlainValues (processor);

    for (const auto& [name, block] : cases)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (allPlainValues (processor), before) << name;
        EXPECT_FALSE (processor.presetManager->isModified()) << name;
    }
}

TEST (State, AHugeLengthFieldReadsWhatIsThere)
{
    KestroveProcessor other;
    setPlainValue (other, "KickTune", 70.0f);
    auto saved = stateOf (other);
    // The field becomes 0x7f7f7f7f, far past the end of the block, but the text that is actually
    // present must still be read.
    std::memset (static_cast<char*> (saved.getData()) + 4, 0x7f, 4);

    KestroveProcessor processor;
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (getPlainValue (processor, "KickTune"), 70.0f, 1.0e-3f);
}

// A byte that is not UTF-8 anywhere in a state (a name typed on another system, a damaged byte) is
// read as its Latin-1 character, by the one rule for text from outside: the state is read, not
// dropped.
TEST (State, BytesThatAreNotUtf8AreReadByTheOneRule)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parameters PresetName=\"";
    const std::string kickTune = "<PARAM id=\"KickTune\" value=\"55\"/>";

    // For example, byte 0xE9 read as Latin-1 is é, encoded in UTF-8 as C3 A9, and a lone C3 just
    // before the closing quote becomes Ã (C3 83).
    const struct
    {
        const char* label;
        std::string text;
        const char* presetName;
    } cases[] = {
        { "Latin-1 name", head + "Caf\xe9\" HasPresetBeenModified=\"0\">" + kickTune + "</Parameters>", "Caf\xc3\xa9" },
        { "lead byte closing the name", head + "A\xc3\">" + kickTune + "</Parameters>", "A\xc3\x83" },
        { "in a comment", head + "X\"><!-- \xff\xfe -->" + kickTune + "</Parameters>", "X" },
        { "in another attribute", head + "X\" Note=\"\x80\">" + kickTune + "</Parameters>", "X" },
        { "lead byte in text, cut short", head + "X\">" + kickTune + "\xf0</Parameters>", "X" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        KestroveProcessor processor;

        // The text's bytes as they are (a juce::String would be made of characters).
        juce::MemoryOutputStream block;
        block.write ("VC2!", 4);
        // Here the length field counts the text without its zero byte.
        block.writeInt ((int) c.text.size());
        block.write (c.text.data(), c.text.size());
        block.writeByte (0);
        processor.setStateInformation (block.getData(), (int) block.getDataSize());

        EXPECT_NEAR (getPlainValue (processor, "KickTune"), 55.0f, 1.0e-3f);
        // The expected name is decoded from UTF-8, so it compares as characters.
        EXPECT_EQ (processor.presetManager->getCurrentPresetName(), juce::String (juce::CharPointer_UTF8 (c.presetName)));
    }
}

TEST (State, NonFiniteAndMissingValuesKeepTheCurrentValue)
{
    KestroveProcessor processor;
    setPlainValue (processor, "KickTune", 44.0f);
    setPlainValue (processor, "KickDecay", 500.0f);
    setPlainValue (processor, "KickBody", -9.0f);

    // KickTune gets "nan", KickDecay gets "inf", KickPunch gets a word instead of a number, and
    // KickBody is missing altogether.
    const juce::String text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parameters PresetName=\"X\" HasPresetBeenModified=\"0\">"
        "<PARAM id=\"KickTune\" value=\"nan\"/><PARAM id=\"KickDecay\" value=\"inf\"/>"
        "<PARAM id=\"KickPunch\" value=\"twelve\"/><PARAM id=\"Groove\" value=\"60\"/></Parameters>";
    const auto block = stateWithText (text);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_NEAR (getPlainValue (processor, "KickTune"), 44.0f, 1.0e-3f);
    EXPECT_NEAR (getPlainValue (processor, "KickDecay"), 500.0f, 1.0e-3f);
    EXPECT_NEAR (getPlainValue (processor, "KickBody"), -9.0f, 1.0e-3f);
    // KickPunch is not set in this test and reads 50 after its unparseable value.
    EXPECT_NEAR (getPlainValue (processor, "KickPunch"), 50.0f, 1.0e-3f);
    // Groove, which has a valid value, is applied exactly.
    EXPECT_EQ (getPlainValue (processor, "Groove"), 60.0f);
    EXPECT_EQ (processor.presetManager->getCurrentPresetName(), "X");
}

TEST (State, FuzzedBlobsNeverCrashOrLeaveValuesOutOfRange)
{
    KestroveProcessor source;
    setPlainValue (source, "KickTune", 66.0f);
    const auto valid = stateOf (source);

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    // The fixed seed makes any failing round reproducible.
    std::mt19937 random (20261213);

    // Garbage on purpose: JUCE's parser checks the names and text it reads, in a debug build.
    const juceassertions::ExpectJuceInputChecks malformedInput;

    // These are fragments spliced into the text in case 3: non-finite and overflowing numbers, XML
    // declarations, a null character reference, non-UTF-8 bytes and a stray quote.
    const char* const poison[] = { "nan", "-inf", "1e39", "<!ENTITY", "&#0;", "<!DOCTYPE x [", "]]>", "\xff\xfe", "\"" };

    for (int round = 0; round < 10000; ++round)
    {
        // Each round starts from a fresh copy of the valid state, so mutations never pile up in
        // the blob, although the processor keeps whatever each restore left behind.
        juce::MemoryBlock blob (valid);
        auto* bytes = static_cast<char*> (blob.getData());

        switch (round % 5)
        {
            case 0: // truncated
                // The new size can be anything from 0 bytes up to the full state.
                blob.setSize ((size_t) std::uniform_int_distribution<int> (0, (int) valid.getSize())(random));
                break;

            case 1: // random bytes flipped anywhere, the header included
                // Between 1 and 8 bytes are overwritten.
                for (int i = 0, flips = 1 + (int) (random() % 8); i < flips; ++i)
                    bytes[random() % blob.getSize()] = (char) random();
                break;

            case 2: // a random length field
                {
                    // Any 32-bit value, including ones that read as negative or far past the
                    // block's end.
                    const auto length = (juce::uint32) random();
                    std::memcpy (bytes + 4, &length, 4);
                }
                break;

            case 3: // poison spliced into the text
            {
                const juce::String text = textOf (valid);
                const int at = (int) (random() % (unsigned) text.length());
                // The spliced text is wrapped in a fresh header, so only the XML itself is
                // damaged.
                blob = stateWithText (text.substring (0, at) + poison[random() % std::size (poison)] + text.substring (at));
                break;
            }

            default: // pure noise after a valid header
                // The 8-byte header is kept, and everything after it is replaced with noise.
                for (size_t i = 8; i < blob.getSize(); ++i)
                    bytes[i] = (char) random();
                break;
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // After all 10000 rounds, every host value must be finite and within its parameter's range.
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const float value = ranged->convertFrom0to1 (ranged->getValue());
        EXPECT_TRUE (std::isfinite (value)) << ranged->getParameterID();
        EXPECT_GE (value, ranged->getNormalisableRange().start);
        EXPECT_LE (value, ranged->getNormalisableRange().end);
    }

    // Every smoothed parameter's ramp must also be heading for a finite target.
    for (auto* p : processor.kernel->getParameterList()->all)
        if (auto* ramp = p->smoother->ramp.get())
        {
            EXPECT_TRUE (std::isfinite (ramp->target.load())) << p->name;
        }
}
