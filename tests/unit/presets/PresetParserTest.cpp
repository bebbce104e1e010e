/*
 * Checks the preset document reader and writer. writePreset turns a parameter state into a
 * plist-style document. readPreset lays a document's values over a base state and leaves the base
 * value wherever a key is missing, unknown or unusable. stateOf builds the Parameters tree of
 * PARAM children with id and value properties, so tests can hand the parser their own states.
 * Every document read goes through xmlsafety::parse, and further tests cover categories,
 * string-valued parameters, pack information and a table of malformed files loaded through the
 * manager.
 */
#include "PresetTestSupport.h"

#include "engine/xml/XmlSafety.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
// Children are appended in the order given, with id and value properties. No undo manager is
// passed, so nothing goes into an undo history.
juce::ValueTree stateOf (const std::vector<std::pair<juce::String, double>>& values)
{
    juce::ValueTree state ("Parameters");

    for (const auto& [id, value] : values)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        state.appendChild (child, nullptr);
    }

    return state;
}

// The state that the golden file is written from and read back to. Changing any value here means
// rewriting the golden file byte for byte.
juce::ValueTree goldenState()
{
    return stateOf ({ { "CompressorMakeUp", -17.917908 }, { "GhostMode", 1.0 }, { "KickHardness", 0.00001 },
                      { "KickTune", 36.91 }, { "KickWaveform", 0.5 }, { "Step01", 127.0 }, { "Step02", 0.0 } });
}

// Writes with default format options into memory and returns the text as UTF-8. The tests compare
// this text down to its \r\n line ends and two-space indent.
juce::String writtenText (juce::XmlElement& document)
{
    juce::MemoryOutputStream out;
    document.writeTo (out, {});
    return out.toUTF8();
}

// A missing id gives an invalid tree, and the missing value property then casts to 0.0.
double valueIn (const juce::ValueTree& state, const juce::String& id)
{
    return (double) state.getChildWithProperty ("id", id).getProperty ("value");
}

// A list with a parameter stored as its text and one with a table of named entries.
struct TextParameterList : public ParameterList
{
    // Rate stores integer steps 0 to 4 as text through stepsPerBeatToText, with a default of 2.
    // Shape's values 0 to 2 name the entries of its table. Level is a plain 0 to 1 value with a
    // default of 0.5.
    TextParameterList()
    {
        // Static, because the spec keeps only the table's address, so the table must outlive every
        // list built here.
        static const ParameterNamedEntryTable shapes { { "Sine" }, { "Saw" }, { "Square" } };
        // Sized for the ids 0 to 2 that the three registrations use.
        byId.resize (3);

        ParameterSpec rate;
        rate.minimum = 0.0f;
        rate.maximum = 4.0f;
        rate.unitType = unitInteger;
        rate.flags = flagStoredAsText | flagUnsmoothed;
        rate.valueToText = stepsPerBeatToText;
        registerParameter (std::make_unique<Parameter> (0, "Rate", rate, 2.0f));

        ParameterSpec shape;
        shape.minimum = 0.0f;
        shape.maximum = 2.0f;
        shape.unitType = unitInteger;
        shape.namedEntries = &shapes;
        registerParameter (std::make_unique<Parameter> (1, "Shape", shape, 0.0f));

        registerParameter (std::make_unique<Parameter> (2, "Level", 0.0f, 1.0f, 0.5f, std::vector<int> {}, 1.0f));
    }
};
} // namespace

// The golden state with two categories must be written exactly as the stored file, so any change
// in number printing, key order, indentation or line ends shows up as a failure here.
TEST (PresetParser, WritesTheGoldenFileByteForByte)
{
    PresetParser parser;
    TamrelKestroveParameterList list;
    // writePreset hands back an element that the caller owns, which is why it is held in a
    // unique_ptr.
    std::unique_ptr<juce::XmlElement> document (parser.writePreset (goldenState(), &list, { "Kick", "Bass & Sub" }));

    const auto golden = juce::File (KESTROVE_SOURCE_DIR).getChildFile ("tests/unit/presets/data/golden.kvtpx");
    juce::MemoryBlock expected;
    ASSERT_TRUE (golden.loadFileAsData (expected));

    const auto text = writtenText (*document);
    EXPECT_EQ (text.toStdString(), expected.toString().toStdString());

    // Without categories there is no "Categories" key at all.
    std::unique_ptr<juce::XmlElement> plain (parser.writePreset (goldenState(), &list, {}));
    EXPECT_FALSE (writtenText (*plain).contains ("Categories"));
    // Without categories, the dict begins directly with CompressorMakeUp, the lowest id in the
    // golden state.
    EXPECT_TRUE (writtenText (*plain).contains ("<plist version=\"1.0\">\r\n  <dict>\r\n    <key>CompressorMakeUp</key>"));
}

// The base differs from the golden values at every key, so each expected value can only have come
// from the file.
TEST (PresetParser, ReadsTheGoldenFileBackToTheSameState)
{
    PresetParser parser;
    TamrelKestroveParameterList list;
    const auto golden = juce::File (KESTROVE_SOURCE_DIR).getChildFile ("tests/unit/presets/data/golden.kvtpx");
    const auto document = xmlsafety::parse (golden.loadFileAsString());
    ASSERT_NE (document, nullptr);

    const auto base = stateOf ({ { "CompressorMakeUp", 3.0 }, { "GhostMode", 0.0 }, { "KickHardness", 50.0 },
                                 { "KickTune", 60.0 }, { "KickWaveform", 0.0 }, { "Step01", 0.0 }, { "Step02", 64.0 },
                                 { "Trigger", 0.0 } });
    // The parsed state is returned in .state; the base tree is left unchanged, as the last check
    // shows.
    const auto parsed = parser.readPreset (base, document.get(), &list);
    const auto expected = goldenState();

    for (const auto& child : expected)
    {
        const auto id = child.getProperty ("id").toString();
        // Compared at float precision, so the round trip through text only has to agree to float
        // accuracy.
        EXPECT_FLOAT_EQ ((float) valueIn (parsed.state, id), (float) (double) child.getProperty ("value")) << id;
    }

    EXPECT_EQ (valueIn (parsed.state, "Trigger"), 0.0);
    // The categories were written as "Kick" and "Bass & Sub" and come back in lower case.
    // readCategories keeps the case it finds in a file (see the categories test), so the
    // lower-casing happens when the preset is written.
    EXPECT_EQ (parser.readCategories (document.get()), (std::vector<juce::String> { "kick", "bass & sub" }));

    // The base is not touched.
    EXPECT_EQ (valueIn (base, "KickTune"), 60.0);
}

// The factory form and the user form, the second in reversed key order and with \n line ends, must
// read to equivalent states. Key order, line ends and an <integer> in place of a <real> make no
// difference.
TEST (PresetParser, FactoryFormReadsLikeTheUserForm)
{
    PresetParser parser;
    TamrelKestroveParameterList list;
    FakeDelegate defaults;
    // 36.909999999999997 is 36.91 printed to 17 significant digits and reads as the same double,
    // so the exact double check below holds.
    const KeyValues values { { "CompressorThreshold", "-30" }, { "KickImpact", "-17.917908000000001" },
                             { "KickTune", "36.909999999999997" }, { "Step03", "0.0" } };
    KeyValues reversed (values.rbegin(), values.rend());

    // Turns one value into an <integer> element to show that the reader accepts either element
    // type for a number.
    auto factoryText = factoryDocument (values).replace ("<real>-30</real>", "<integer>-30</integer>");
    const auto factory = xmlsafety::parse (factoryText);
    const auto user = xmlsafety::parse (presetDocument (reversed).replace ("\r\n", "\n"));
    ASSERT_NE (factory, nullptr);
    ASSERT_NE (user, nullptr);

    const auto fromFactory = parser.readPreset (defaults.state, factory.get(), &list).state;
    const auto fromUser = parser.readPreset (defaults.state, user.get(), &list).state;

    EXPECT_TRUE (fromFactory.isEquivalentTo (fromUser));
    EXPECT_DOUBLE_EQ (valueIn (fromFactory, "CompressorThreshold"), -30.0);
    EXPECT_DOUBLE_EQ (valueIn (fromFactory, "KickTune"), 36.91);
    // The factory form carries no Categories array here, so none are read.
    EXPECT_TRUE (parser.readCategories (factory.get()).empty());

}

// Only the parameters' own entries become keys, whatever else the state holds.
TEST (PresetParser, ReadingThenWritingOnTheProcessorStateGivesEveryKeyInIdOrder)
{
    PresetParser parser;
    KestroveProcessor processor;
    auto base = processor.getState();

    // Four junk children: a PARAM with an unknown id, one with an empty id, one with no id at all,
    // and a non-PARAM element that carries a real parameter's id. None of them may add a key.
    for (const auto& [type, id] : { std::pair<const char*, const char*> { "PARAM", "Evil" }, { "PARAM", "" },
                                    { "PARAM", nullptr }, { "Other", "KickBody" } })
    {
        juce::ValueTree junk (type);

        if (id != nullptr)
            junk.setProperty ("id", id, nullptr);

        junk.setProperty ("value", 1.0, nullptr);
        base.appendChild (junk, nullptr);
    }

    const auto document = xmlsafety::parse (factoryDocument ({ { "KickTune", "36.909999999999997" }, { "Step16", "127" } }));
    const auto parsed = parser.readPreset (base, document.get(), processor.getParameterList());

    std::unique_ptr<juce::XmlElement> rewritten (parser.writePreset (parsed.state, processor.getParameterList(), {}));
    const auto* dictionary = rewritten->getFirstChildElement();
    juce::StringArray keys;

    // Keys and values alternate, and for this list every value is written as a <real>.
    for (const auto* element : dictionary->getChildIterator())
    {
        if (element->hasTagName ("key"))
            keys.add (element->getAllSubText());
        else
            EXPECT_TRUE (element->hasTagName ("real"));
    }

    // Exactly 36 keys, from CompressorAttack to Trigger, each strictly greater than the one
    // before. So there are no duplicates, no junk ids, and the keys come in id order.
    EXPECT_EQ (keys.size(), 36);
    EXPECT_EQ (keys.indexOf ("Evil"), -1);
    EXPECT_EQ (keys.indexOf (""), -1);
    EXPECT_EQ (keys[0], "CompressorAttack");
    EXPECT_EQ (keys[35], "Trigger");

    for (int i = 1; i < keys.size(); ++i)
        EXPECT_LT (keys[i - 1].compare (keys[i]), 0);

    // The value read from the long 17-digit text is written back as 36.91.
    EXPECT_TRUE (rewritten->toString().contains ("<key>KickTune</key>\r\n    <real>36.91</real>"));
}

// With Rate in stringKeys, Rate is written as its text (3 gives "16th T.") and Shape as its entry
// name (2 gives "Square"), while Level stays a real. Reading that text back maps each string to
// its value again.
TEST (PresetParser, StringValuesUseNamedEntriesAndParameterTexts)
{
    PresetParser parser;
    // Shape is written as a string through its named entries even though it is not listed here.
    // Only Rate depends on stringKeys.
    parser.stringKeys = { "Rate" };
    TextParameterList list;

    const auto state = stateOf ({ { "Level", 0.25 }, { "Rate", 3.0 }, { "Shape", 2.0 } });
    std::unique_ptr<juce::XmlElement> document (parser.writePreset (state, &list, {}));
    const auto text = writtenText (*document);
    EXPECT_TRUE (text.contains ("<key>Rate</key>\r\n    <string>16th T.</string>"));
    EXPECT_TRUE (text.contains ("<key>Shape</key>\r\n    <string>Square</string>"));
    EXPECT_TRUE (text.contains ("<key>Level</key>\r\n    <real>0.25</real>"));

    const auto base = stateOf ({ { "Level", 0.5 }, { "Rate", 0.0 }, { "Shape", 0.0 } });
    const auto parsed = parser.readPreset (base, xmlsafety::parse (text).get(), &list);
    EXPECT_TRUE (parsed.state.isEquivalentTo (state));
    // Only keys in stringKeys are reported in stringValues. Shape's entry name maps straight to a
    // value and is not listed.
    ASSERT_EQ (parsed.stringValues.count ("Rate"), 1u);
    EXPECT_EQ (parsed.stringValues.at ("Rate"), "16th T.");
    EXPECT_EQ (parsed.stringValues.count ("Shape"), 0u);

    // Texts that name no value leave the base value; an empty string is skipped.
    const auto unknown = xmlsafety::parse ("<plist><dict><key>Rate</key><string>99th</string><key>Shape</key>"
                                           "<string>Triangle</string><key>Level</key><string></string></dict></plist>");
    const auto unchanged = parser.readPreset (base, unknown.get(), &list);
    EXPECT_TRUE (unchanged.state.isEquivalentTo (base));
    // Rate's raw text is still reported, even though it named no value.
    EXPECT_EQ (unchanged.stringValues.at ("Rate"), "99th");
}

// Strings are taken only from an array under the Categories key; empty strings are dropped and
// case is kept. Only the first Categories key counts, which is why the third row's later array
// gives nothing.
TEST (PresetParser, CategoriesComeOnlyFromTheCategoriesArray)
{
    PresetParser parser;
    const struct
    {
        const char* text;
        std::vector<juce::String> categories;
    } cases[] = {
        { "<plist><dict><key>Categories</key><array><string>Kick</string><string></string>"
          "<string>BASS</string></array></dict></plist>", { "Kick", "BASS" } },
        { "<plist><dict><key>Other</key><array><string>Kick</string></array></dict></plist>", {} },
        { "<plist><dict><key>Categories</key><array/><key>Categories</key><array><string>x</string></array>"
          "</dict></plist>", {} },
        { "<plist/>", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parser.readCategories (xmlsafety::parse (c.text).get()), c.categories) << c.text;

    // A null document gives no categories rather than failing.
    EXPECT_TRUE (parser.readCategories (nullptr).empty());
}

TEST (PresetParser, MalformedPresetFilesNeverCrashAndGiveTheDocumentedResult)
{
    // Nested and self-referring entities declared in an internal DOCTYPE subset. Any internal
    // subset makes the document unusable, as the row with only a single declaration shows.
    const juce::String bomb ("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                             "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                             "<!ENTITY self \"&self;\">]>"
                             "<plist><dict><key>KickTune</key><real>&lol2;&self;</real></dict></plist>");
    // KickTune's value after a successful load whose document gives it no usable value.
    constexpr double defaultTune = 37.0;
    constexpr double notLoaded = -1.0;

    // The rows fix the reader's rules. The root's tag name is not checked, but the root's first
    // child is taken as the dict. The last of two duplicate keys wins, and keys compare with case.
    // A value before any key is ignored, and a non-numeric element between a key and its number is
    // skipped. Surrounding spaces are trimmed, while text after a number, nan, inf and overflow
    // are all refused. An external DOCTYPE does not stop the load.
    const struct
    {
        const char* name;
        juce::String text;
        double kickTune; // notLoaded: the load fails and nothing changes
    } cases[] = {
        { "not XML", "this is not a preset", notLoaded },
        { "empty file", "", notLoaded },
        { "entity bomb", bomb, notLoaded },
        { "entity declaration only", "<!DOCTYPE p [<!ENTITY x \"y\">]><plist><dict><key>KickTune</key><real>50</real></dict></plist>", notLoaded },
        { "other root tag", "<preset><dict><key>KickTune</key><real>50</real></dict></preset>", 50.0 },
        { "dict as the root", "<dict><key>KickTune</key><real>50</real></dict>", defaultTune },
        { "root without child", "<plist version=\"1.0\"/>", defaultTune },
        { "empty dict", "<plist version=\"1.0\"><dict/></plist>", defaultTune },
        { "external DOCTYPE", "<!DOCTYPE plist SYSTEM \"/etc/passwd\"><plist><dict><key>KickTune</key><real>51</real></dict></plist>", 51.0 },
        { "nan", "<plist><dict><key>KickTune</key><real>nan</real></dict></plist>", defaultTune },
        { "inf", "<plist><dict><key>KickTune</key><real>inf</real></dict></plist>", defaultTune },
        { "overflow", "<plist><dict><key>KickTune</key><real>1e999</real></dict></plist>", defaultTune },
        { "words", "<plist><dict><key>KickTune</key><real>loud</real></dict></plist>", defaultTune },
        { "number then words", "<plist><dict><key>KickTune</key><real>52abc</real></dict></plist>", defaultTune },
        { "empty value", "<plist><dict><key>KickTune</key><real/></dict></plist>", defaultTune },
        { "duplicate keys", "<plist><dict><key>KickTune</key><real>40</real><key>KickTune</key><real>45</real></dict></plist>", 45.0 },
        { "wrong-case key", "<plist><dict><key>kicktune</key><real>50</real></dict></plist>", defaultTune },
        { "value before any key", "<plist><dict><real>50</real><key>KickTune</key><real>41</real></dict></plist>", 41.0 },
        { "other element between", "<plist><dict><key>KickTune</key><date>x</date><integer>42</integer></dict></plist>", 42.0 },
        { "spaces around a number", "<plist><dict><key>KickTune</key><real> 43.5 </real></dict></plist>", 43.5 },
    };

    // Files are named Case0, Case1 and so on in table order, so the second loop finds each one by
    // its upper-cased name.
    int index = 0;

    for (const auto& c : cases)
        writeFile (userPresetFolder().getChildFile ("Case" + juce::String (index++) + ".kvtpx"), c.text);

    // Built after the files are written, so its scan already lists them; the archive holds no
    // entries.
    ManagerFixture fixture (buildArchive ({}));
    auto& manager = fixture.manager;
    index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* preset = findPreset (manager, "CASE" + juce::String (index++), presetTypeUser);
        ASSERT_NE (preset, nullptr);

        // Start each case from DEFAULT with another value in effect.
        manager.loadPreset (manager.getPresets().front());
        // Setting 99 after DEFAULT has loaded makes a load that changed nothing detectable, since
        // no loading row expects 99.
        fixture.delegate.state.getChildWithProperty ("id", "KickTune").setProperty ("value", 99.0, nullptr);
        const auto loadsBefore = fixture.delegate.loads;
        const auto* loadedBefore = manager.getLoadedPreset();
        const auto* selectedBefore = manager.getLoadedPreset();

        const bool loaded = manager.loadPreset (preset);

        if (c.kickTune == notLoaded)
        {
            EXPECT_FALSE (loaded);
            EXPECT_EQ (fixture.delegate.loads, loadsBefore);
            EXPECT_EQ (manager.getLoadedPreset(), loadedBefore);
            EXPECT_EQ (manager.getLoadedPreset(), selectedBefore);
            EXPECT_EQ (fixture.stateValue ("KickTune"), 99.0);
        }
        else
        {
            EXPECT_TRUE (loaded);
            EXPECT_EQ (manager.getLoadedPreset(), preset);
            EXPECT_DOUBLE_EQ (fixture.stateValue ("KickTune"), c.kickTune);
            // KickDecay is absent from every row, so after each successful load it reads its
            // default of 300.
            EXPECT_DOUBLE_EQ (fixture.stateValue ("KickDecay"), 300.0);
        }
    }
}

// A true maker key sets makerPack. PackDescription_desktop wins over PackDescription wherever it
// stands in the dict; otherwise PackDescription is used. WebURL fills webUrl, and unknown keys
// change nothing.
TEST (PresetParser, PackInformationPicksTheDesktopDescriptionAndTheMakerMark)
{
    PresetParser parser;
    const struct
    {
        const char* text;
        bool maker;
        const char* name;
        const char* description;
        const char* url;
    } cases[] = {
        { "<plist><dict><key>TamrelPack</key><true/><key>PackName</key><string>Drums</string></dict></plist>",
          true, "Drums", "", "" },
        { "<plist><dict><key>PackDescription</key><string>short</string><key>PackDescription_desktop</key>"
          "<string>long</string><key>PackDescription</key><string>again</string></dict></plist>", false, "", "long", "" },
        { "<plist><dict><key>PackDescription_desktop</key><string>long</string><key>PackDescription</key>"
          "<string>short</string></dict></plist>", false, "", "long", "" },
        { "<plist><dict><key>PackDescription</key><string>short</string><key>WebURL</key>"
          "<string>https://tamrel.example/packs</string></dict></plist>", false, "", "short", "https://tamrel.example/packs" },
        { "<plist><dict><key>Other</key><string>x</string></dict></plist>", false, "", "", "" },
    };

    for (const auto& c : cases)
    {
        const auto info = parser.readPackInfo (xmlsafety::parse (c.text).get());
        EXPECT_EQ (info.makerPack, c.maker) << c.text;
        EXPECT_EQ (info.name, c.name) << c.text;
        EXPECT_EQ (info.description, c.description) << c.text;
        // toString (true) keeps any query part, so the URL must come back exactly as written.
        EXPECT_EQ (info.webUrl.toString (true), c.url) << c.text;
    }

    // A null document gives an empty result with makerPack false.
    const auto empty = parser.readPackInfo (nullptr);
    EXPECT_FALSE (empty.makerPack);
    EXPECT_TRUE (empty.name.isEmpty());
}
