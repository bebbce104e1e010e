/*
 * Tests the XML safety scan that stands in front of JUCE's parser. A table of documents gives the
 * verdict xmlsafety::check must return for each, and for every case xmlsafety::parse must return
 * an element exactly when that verdict is wellFormed. Other tests check that the text ends at its
 * first zero byte and that random edits to a real document which the scan accepts are always
 * readable by JUCE. They also check that readPresetDocument refuses files by size or kind before
 * reading them, and that bytes which are not UTF-8 leave the parsed tree as the scan checked it.
 * The helpers build documents of an exact depth, name count or size, so each bound is tried at its
 * limit and one past it.
 */
#include "engine/xml/XmlSafety.h"
#include "presets/PresetDocuments.h"

#include <gtest/gtest.h>

#include <random>

#include <unistd.h>

using xmlsafety::Verdict;

namespace
{
// Appends the text the given number of times through a memory stream; a count of zero or less
// gives an empty string, e.g. repeated ("<a>", 3) is "<a><a><a>".
juce::String repeated (const juce::String& text, int times)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < times; ++i)
        out << text;

    return out.toUTF8();
}

juce::String nested (int levels)
{
    // Opens levels elements and then closes them all, so the depth is exactly levels: nested (2)
    // is "<a><a></a></a>".
    return repeated ("<a>", levels) + repeated ("</a>", levels);
}

/** A document element with attributes, for counting names: root plus this many attributes. */
juce::String withAttributes (int count)
{
    // Attribute names a0, a1, ... are all distinct and each has an empty value: withAttributes (2)
    // gives "<root a0=\"\" a1=\"\"/>", which counts as three names.
    juce::MemoryOutputStream out;
    out << "<root";

    for (int i = 0; i < count; ++i)
        out << " a" << i << "=\"\"";

    out << "/>";
    return out.toUTF8();
}

/** A well-formed document of exactly this many bytes. */
juce::String ofSize (size_t bytes)
{
    const juce::String element ("<a></a>");
    // Pads with trailing spaces, which the cases show the scan accepts after the root: ofSize (10)
    // is "<a></a>" plus three spaces; bytes must be at least the element's seven.
    return element + repeated (" ", (int) (bytes - (size_t) element.length()));
}

Verdict checkText (const juce::String& text)
{
    // Hands check the UTF-8 bytes and their count without the terminator, so the scan sees exactly
    // the text's own bytes.
    return xmlsafety::check (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Turns a verdict into words for the failure message of the table test.
const char* nameOf (Verdict verdict)
{
    switch (verdict)
    {
        case Verdict::wellFormed: return "well-formed";
        case Verdict::empty: return "empty";
        case Verdict::tooLarge: return "too large";
        case Verdict::tooDeep: return "too deep";
        case Verdict::tooManyNames: return "too many names";
        case Verdict::unsafeDoctype: return "unsafe DOCTYPE";
        case Verdict::malformed: return "malformed";
    }

    // Reached only for a value outside the listed enumerators.
    return "?";
}
} // namespace

TEST (XmlSafety, OnlyOneWellFormedDocumentWithinTheBoundsIsAccepted)
{
    // Written by JUCE itself, so the first two cases hold JUCE's own escaping of quotes,
    // ampersands, angle brackets, a newline, non-ASCII and a control byte in an attribute and in
    // text.
    juce::XmlElement state ("Parameters");
    state.setAttribute ("PresetName", juce::CharPointer_UTF8 ("Rock & \"Roll\" <1> \xc3\xa9\n"));
    state.createNewChildElement ("PARAM")->setAttribute ("value", 1.5);
    state.createNewChildElement ("text")->addTextElement ("a < b & c > d ]]> \x01");

    const struct
    {
        const char* name;
        juce::String text;
        Verdict verdict;
    } cases[] = {
        // As JUCE and the factory files write them.
        { "state as JUCE writes it", state.toString (juce::XmlElement::TextFormat().singleLine()), Verdict::wellFormed },
        { "document as JUCE writes it", state.toString(), Verdict::wellFormed },
        { "factory form", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>KickTune</key>\n"
                          "\t<real>36.909999999999997</real>\n</dict>\n</plist>\n", Verdict::wellFormed },
        { "comments, instructions and spaces around", " <!-- a --> <?pi x?>\r\n<a/> <!-- -- --> <?y?>\n", Verdict::wellFormed },
        { "CDATA and comments inside", "<a><![CDATA[<b></c>&x;]]><!-- <d> -->text<!----><b/></a>", Verdict::wellFormed },
        { "'>' and '/' in attribute values", "<a b=\"x>y/>\" c='/>' d = \"'\"/>", Verdict::wellFormed },
        { "self-closing and nested", "<a><b/><c><d x=\"1\"/></c ></a>", Verdict::wellFormed },
        { "character references", "<a b=\"&#233;&#x41;&#1114111;\">&amp;&lt;&gt;&quot;&apos;&#9;</a>", Verdict::wellFormed },
        { "non-ASCII text", juce::CharPointer_UTF8 ("<a b=\"\xc3\xbc\">\xe2\x82\xac</a>"), Verdict::wellFormed },
        { "64 levels", nested (xmlsafety::maximumDepth), Verdict::wellFormed },
        { "every name allowed", withAttributes (xmlsafety::maximumNames - 1), Verdict::wellFormed },
        { "the longest text allowed", ofSize (xmlsafety::maximumTextBytes), Verdict::wellFormed },

        // Cut, crossed or trailing structure: JUCE's parser accepts several of these.
        { "empty", "", Verdict::empty },
        { "spaces only", "  \n ", Verdict::malformed },
        { "comment only", "<!-- x -->", Verdict::malformed },
        { "close tag of another element", "<a><b></a></b>", Verdict::malformed },
        { "close tag that matches nothing", "<a></b>", Verdict::malformed },
        { "close tag with a longer name", "<a></ab>", Verdict::malformed },
        { "tag left open at the end", "<a><b/>", Verdict::malformed },
        { "cut inside a tag", "<?xml version=\"1.0\"?><p", Verdict::malformed },
        { "cut inside an attribute", "<a b=\"1", Verdict::malformed },
        { "cut inside a close tag", "<a></a", Verdict::malformed },
        { "cut inside a comment", "<a><!-- x -</a>", Verdict::malformed },
        { "cut inside CDATA", "<a><![CDATA[x]]</a>", Verdict::malformed },
        { "cut inside an instruction", "<a><?x ></a>", Verdict::malformed },
        { "cut inside the declaration", "<?xml version", Verdict::malformed },
        { "text after the document", "<a/>x", Verdict::malformed },
        { "two documents", "<a/><b/>", Verdict::malformed },
        { "text before the document", "x<a/>", Verdict::malformed },
        { "unknown entity", "<a>&nbsp;</a>", Verdict::malformed },
        { "entity written in capitals", "<a>&AMP;</a>", Verdict::malformed },
        { "entity that would hold markup", "<a>&<b/>;</a>", Verdict::malformed },
        { "bare ampersand", "<a>fish & chips</a>", Verdict::malformed },
        { "empty character reference", "<a>&#;</a>", Verdict::malformed },
        { "character reference too long", "<a>&#12345678;</a>", Verdict::malformed },
        { "character reference not hex", "<a>&#xZZ;</a>", Verdict::malformed },
        { "'<' in an attribute value", "<a b=\"<\"/>", Verdict::malformed },
        { "unquoted attribute", "<a b=c/>", Verdict::malformed },
        { "attributes without a space between", "<a b=\"1\"c=\"2\"/>", Verdict::malformed },
        { "attribute without a value", "<a b/>", Verdict::malformed },
        { "space after '<'", "< a/>", Verdict::malformed },
        { "'/' not followed by '>'", "<a / >", Verdict::malformed },
        { "non-ASCII element name", juce::CharPointer_UTF8 ("<\xc3\xa9/>"), Verdict::malformed },
        { "name starting with a digit", "<1a/>", Verdict::malformed },
        { "byte order mark", juce::CharPointer_UTF8 ("\xef\xbb\xbf<a/>"), Verdict::malformed },
        { "lower-case doctype", "<!doctype a><a/>", Verdict::malformed },
        { "two DOCTYPEs", "<!DOCTYPE a><!DOCTYPE a><a/>", Verdict::malformed },
        { "DOCTYPE after the document", "<a/><!DOCTYPE a>", Verdict::malformed },
        { "DOCTYPE inside the document", "<a><!DOCTYPE a></a>", Verdict::malformed },
        { "DOCTYPE with '<'", "<!DOCTYPE a <b>><a/>", Verdict::malformed },
        { "unterminated DOCTYPE", "<!DOCTYPE a", Verdict::malformed },
        { "declaration inside the document", "<a><!ELEMENT a ANY></a>", Verdict::malformed },
        { "instruction inside the document", "<a><?e?>text</a>", Verdict::malformed },
        { "CDATA outside the document", "<![CDATA[x]]><a/>", Verdict::malformed },

        // Entities and bounds.
        { "internal subset", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", Verdict::unsafeDoctype },
        { "entity bomb", "<!DOCTYPE a [<!ENTITY b \"&b;&b;\">]><a>&b;</a>", Verdict::unsafeDoctype },
        { "65 levels", nested (xmlsafety::maximumDepth + 1), Verdict::tooDeep },
        { "30,000 levels", nested (30000), Verdict::tooDeep },
        { "30,000 unclosed", repeated ("<a>", 30000), Verdict::tooDeep },
        { "one name too many", withAttributes (xmlsafety::maximumNames), Verdict::tooManyNames },
        { "one element too many", "<r>" + repeated ("<a/>", xmlsafety::maximumNames) + "</r>", Verdict::tooManyNames },
        { "one byte too many", ofSize (xmlsafety::maximumTextBytes + 1), Verdict::tooLarge },
    };

    // Every case runs even after a failure, since EXPECT rather than ASSERT is used.
    for (const auto& c : cases)
    {
        // Adds the case name to any failure reported inside this iteration.
        SCOPED_TRACE (c.name);
        const auto verdict = checkText (c.text);
        EXPECT_EQ (verdict, c.verdict) << nameOf (verdict) << " instead of " << nameOf (c.verdict);

        // Everything accepted parses; nothing refused reaches JUCE's parser.
        EXPECT_EQ (xmlsafety::parse (c.text) != nullptr, c.verdict == Verdict::wellFormed);
    }
}

TEST (XmlSafety, TheTextEndsAtItsFirstZeroByteAsForJuce)
{
    // sizeof counts the terminator, so sizeof - 1 passes the bytes after the embedded zero as
    // well; the expected verdicts show that check stops at the zero, leaving "<a/>" well-formed
    // and "<a>" open.
    const char good[] = "<a/>\0<b>garbage";
    const char cut[] = "<a>\0</a>";
    EXPECT_EQ (xmlsafety::check (good, sizeof (good) - 1), Verdict::wellFormed);
    EXPECT_EQ (xmlsafety::check (cut, sizeof (cut) - 1), Verdict::malformed);
    // A null pointer with a nonzero length is treated as no text at all.
    EXPECT_EQ (xmlsafety::check (nullptr, 10), Verdict::empty);

    // A huge buffer is not looked at beyond the bound.
    std::vector<char> huge (8 * 1024 * 1024, ' ');
    // A valid element followed by 8 MiB of spaces: the verdict tooLarge rather than wellFormed
    // shows that the length alone decides.
    huge[0] = '<', huge[1] = 'a', huge[2] = '/', huge[3] = '>';
    EXPECT_EQ (xmlsafety::check (huge.data(), huge.size()), Verdict::tooLarge);
}

// Whatever the scan accepts, JUCE's parser reads as one document: random damage to a real
// document never gets through as something JUCE rejects.
TEST (XmlSafety, DamagedDocumentsAreAcceptedOnlyWhenJuceReadsThem)
{
    // A real preset document with CRLF line ends, a declaration and an escaped ampersand, so edits
    // can land in each of these.
    const juce::String document ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n"
                                 "    <key>Categories</key>\r\n    <array>\r\n      <string>bass &amp; sub</string>\r\n"
                                 "    </array>\r\n    <key>KickTune</key>\r\n    <real>36.91</real>\r\n  </dict>\r\n</plist>\r\n");
    const auto utf8 = document.toStdString();
    // sizeof - 1 leaves out the terminator, so a random index picks only real characters.
    const char pieces[] = "<>/&;=\"'! ?-[]abx#\r";
    const char* const snippets[] = { "<?x?>", "<!--", "-->", "<![CDATA[", "]]>", "&amp;", "&#10;", "</dict>",
                                     "<a>", "</a>", "<b/>", " c=\"1\"", "<!DOCTYPE a>", "?>" };
    // A fixed seed makes the 20000 rounds the same on every run.
    std::mt19937 random (1103);
    int accepted = 0;

    for (int round = 0; round < 20000; ++round)
    {
        auto text = utf8;

        // Between one and three edits per round, each at a random position and of one of four
        // kinds: replace, erase, insert a character or insert a snippet.
        for (int i = 0, edits = 1 + (int) (random() % 3); i < edits; ++i)
        {
            const auto at = (size_t) (random() % text.size());

            switch (random() % 4)
            {
                case 0: text[at] = pieces[random() % (sizeof (pieces) - 1)]; break;
                // Erases 1 to 8 bytes; std::string stops the erase at the end of the text.
                case 1: text.erase (at, 1 + random() % 8); break;
                case 2: text.insert (at, 1, pieces[random() % (sizeof (pieces) - 1)]); break;
                default: text.insert (at, snippets[random() % std::size (snippets)]); break;
            }

            // Keeps the text non-empty, so the next random() % text.size() never divides by zero.
            if (text.empty())
                text = "x";
        }

        // Only accepted texts are handed to JUCE; what the scan refuses tells nothing here.
        if (xmlsafety::check (text.data(), text.size()) != Verdict::wellFormed)
            continue;

        ++accepted;
        juce::XmlDocument juceDocument (juce::String::fromUTF8 (text.data(), (int) text.size()));
        // Stops the test at the first accepted text JUCE cannot read and prints that text.
        ASSERT_NE (juceDocument.getDocumentElement(), nullptr) << text;
    }

    // Makes sure enough damaged texts pass the scan for the check above to mean something rather
    // than hold vacuously.
    EXPECT_GT (accepted, 100);
}

TEST (XmlSafety, FilesBeyondTheBoundAreNotRead)
{
    // The unused temporary name is made into a directory holding every test file.
    const auto folder = juce::File::createTempFile ("xml-safety");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // A sparse gigabyte that starts as a valid document: refused from its size alone.
    const auto sparse = folder.getChildFile ("sparse.kvtpx");
    sparse.replaceWithText ("<a/>");
    // Extends the file to 1 GiB without writing it; it still begins with "<a/>", followed by zero
    // bytes.
    ASSERT_EQ (::truncate (sparse.getFullPathName().toRawUTF8(), 1 << 30), 0);

    // A device reports no size and never ends.
    const auto device = folder.getChildFile ("device.kvtpx");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));

    // Files exactly at the text bound and one byte past it, so the file path keeps the same limit
    // as check.
    const auto bounded = folder.getChildFile ("bounded.kvtpx");
    bounded.replaceWithText (ofSize (xmlsafety::maximumTextBytes));
    const auto over = folder.getChildFile ("over.kvtpx");
    over.replaceWithText (ofSize (xmlsafety::maximumTextBytes + 1));

    // UTF-16 with a byte order mark reads as juce::File::loadFileAsString reads it.
    const auto utf16 = folder.getChildFile ("utf16.kvtpx");
    // The flags write UTF-16 with a byte order mark.
    utf16.replaceWithText ("<a b=\"1\"/>", true, true);

    EXPECT_EQ (readPresetDocument (sparse), nullptr);
    EXPECT_EQ (readPresetDocument (device), nullptr);
    // A directory and a file that does not exist are refused as well.
    EXPECT_EQ (readPresetDocument (folder), nullptr);
    EXPECT_EQ (readPresetDocument (folder.getChildFile ("missing.kvtpx")), nullptr);
    EXPECT_NE (readPresetDocument (bounded), nullptr);
    EXPECT_EQ (readPresetDocument (over), nullptr);

    const auto fromUtf16 = readPresetDocument (utf16);
    ASSERT_NE (fromUtf16, nullptr);
    EXPECT_EQ (fromUtf16->getIntAttribute ("b"), 1);

    folder.deleteRecursively();
}

// JUCE's parser walks through characters, and a lead byte swallows the two bytes after it: "\xe9"
// before "</key>" loses that close tag, so each such key would hold the rest of the document one
// level deeper, past the depth the scan allowed. The text is read as the scan checked it.
TEST (XmlSafety, BytesThatAreNotUtf8LeaveTheDocumentAsItWasChecked)
{
    // Each key holds a stray byte; if every one swallowed its close tag, the dict would nest 200
    // levels, far past maximumDepth.
    constexpr int keys = 200;
    std::string text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict>");

    for (int i = 0; i < keys; ++i)
        text += "<key>K\xe9</key><real>1</real>";

    text += "</dict></plist>\n";

    const auto folder = juce::File::createTempFile ("xml-safety");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("latin1.kvtpx");
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    // Built from the raw byte range, so the string holds the bytes that are not UTF-8.
    const juce::String raw (juce::CharPointer_UTF8 (text.c_str()), juce::CharPointer_UTF8 (text.c_str() + text.size()));
    // The same bytes behind a byte order mark, for the parseData route.
    const std::string byteOrderMarked = "\xef\xbb\xbf" + text;

    // Three routes: a string, a file on disk and raw bytes with a mark; each must give the same
    // tree.
    for (auto& document : { xmlsafety::parse (raw), readPresetDocument (file),
                            xmlsafety::parseData (byteOrderMarked.data(), byteOrderMarked.size()) })
    {
        ASSERT_NE (document, nullptr);
        const auto* dict = document->getFirstChildElement();
        ASSERT_NE (dict, nullptr);
        // Each key adds two children, key and real, so 400 means no close tag was lost.
        ASSERT_EQ (dict->getNumChildElements(), 2 * keys);
        // The first key's text is compared with the two-byte UTF-8 sequence shown, so the stray
        // byte becomes one character of its own and the bytes after it are kept.
        EXPECT_EQ (dict->getFirstChildElement()->getAllSubText(), juce::String (juce::CharPointer_UTF8 ("K\xc3\xa9")));
    }

    folder.deleteRecursively();
}
