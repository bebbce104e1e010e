/*
 * Reads the favourites text into entries whose pairs are views into the text or into kept copies,
 * with indexOf mapping each pair to its entry's position, then lets set mark entries present or
 * absent and writes the present ones back. Entries are never erased: clearing one only sets
 * present to false, so every index in indexOf stays valid and a pair set again regains its old
 * place. The text and the kept copies must live as long as the views in entries and indexOf point
 * into them.
 */
#include "presets/FavouritesText.h"

#include "engine/text/TextFromOutside.h"
#include "presets/PresetNames.h"

#include <algorithm>
#include <cstring>

namespace
{
int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    return -1;
}

/** The bytes a line cannot carry as they are in the quoted form. */
bool needsEncoding (unsigned char c) noexcept
{
    // '%' is encoded so that every '%' in the quoted form starts an escape, and '"' and '/' so
    // that the quoted form holds neither, which decodeQuotedName refuses; a line break becomes
    // "%0A".
    return c < 0x20 || c == 0x7f || c == '%' || c == '"' || c == '/';
}

/** A name that the plain form cannot carry: a line break would end the line, a "/" split it, and
    a double quote would make earlier readers swallow the lines after it. */
bool needsQuotedForm (std::string_view name) noexcept
{
    return name.find_first_of ("\n\"/") != std::string_view::npos;
}

/** The name of the quoted form, or nothing for a malformed one. */
bool decodeQuotedName (std::string_view encoded, std::string& name)
{
    name.clear();

    for (size_t i = 0; i < encoded.size(); ++i)
    {
        const auto c = encoded[i];

        if (c == '"' || c == '/')
            return false;

        if (c != '%')
        {
            name += c;
            continue;
        }

        // Two hex digits must follow: for "%4" (size 2, i 0) 2 >= 2 refuses it, while "%41" (size
        // 3) passes.
        if (i + 2 >= encoded.size())
            return false;

        const auto high = hexValue (encoded[i + 1]), low = hexValue (encoded[i + 2]);

        if (high < 0 || low < 0)
            return false;

        name += (char) (high * 16 + low);
        i += 2;
    }

    // An empty name is refused, so the line `USER/"/"` names nothing.
    return ! name.empty();
}
} // namespace

//==============================================================================
FavouritesText::FavouritesText (const juce::String& storedText, size_t lineLimit)
    : text (textFromOutside (storedText)), maximumLines (lineLimit)
{
    const auto* data = text.toRawUTF8();
    const std::string_view all (data, std::strlen (data));
    std::string decoded;
    size_t lines = 0;

    // Lines are counted whether or not they name a pair, so the bound is on lines looked at.
    for (size_t start = 0; start < all.size() && lines < maximumLines; ++lines)
    {
        // A last line without "\n" ends at the text's end; start then passes the size and the loop
        // stops.
        const auto end = std::min (all.find ('\n', start), all.size());
        const auto line = all.substr (start, end - start);
        start = end + 1;

        const auto slash = line.find ('/');

        if (slash == std::string_view::npos || slash == 0)
            continue;

        const auto pack = line.substr (0, slash);
        const auto rest = line.substr (slash + 1);

        if (pack.find ('"') != std::string_view::npos)
            continue;

        // Three bytes is the shortest quoted form, `"/"`, whose encoded part is empty.
        if (rest.size() >= 3 && rest.front() == '"' && rest[1] == '/' && rest.back() == '"')
        {
            if (decodeQuotedName (rest.substr (2, rest.size() - 3), decoded))
                add (pack, keep (decoded));

            continue;
        }

        if (rest.empty() || rest.find ('/') != std::string_view::npos)
            continue;

        // Earlier versions upper-cased only ASCII letters, so a name they stored holds no ASCII
        // lower case but may hold other lower-case letters. Any other name stands as it is.
        const bool hasAsciiLowerCase = std::any_of (rest.begin(), rest.end(), [] (char c) { return c >= 'a' && c <= 'z'; });
        const bool beyondAscii = std::any_of (rest.begin(), rest.end(), [] (char c) { return (unsigned char) c >= 0x80; });

        if (hasAsciiLowerCase || ! beyondAscii)
        {
            add (pack, rest);
            continue;
        }

        // Only a name with bytes beyond ASCII and no ASCII lower case gets here; its upper case is
        // a copy unless it reads the same as the line.
        const auto upper = upperCasePresetName (juce::String::fromUTF8 (rest.data(), (int) rest.size()));
        const std::string_view upperView (upper.toRawUTF8(), upper.getNumBytesAsUTF8());
        add (pack, upperView == rest ? rest : keep (upperView));
    }
}

size_t FavouritesText::PairHash::operator() (const Pair& pair) const noexcept
{
    // By the name alone: the packs are few, and a name rarely comes with more than one.
    return std::hash<std::string_view>() (pair.second);
}

std::string_view FavouritesText::keep (std::string_view bytes)
{
    // A deque does not move its elements when one is appended, so views into earlier copies stay
    // valid.
    return kept.emplace_back (bytes);
}

void FavouritesText::add (std::string_view pack, std::string_view name)
{
    // The entry's index is offered as the next one; for a pair that is already there nothing is
    // inserted, and it only becomes present again in its old place.
    const auto [found, isNew] = indexOf.try_emplace ({ pack, name }, entries.size());

    if (isNew)
        entries.push_back ({ { pack, name }, true });
    else
        entries[found->second].present = true;
}

bool FavouritesText::contains (std::string_view pack, std::string_view name) const
{
    const auto found = indexOf.find ({ pack, name });
    return found != indexOf.end() && entries[found->second].present;
}

void FavouritesText::set (std::string_view pack, std::string_view name, bool favourite)
{
    if (favourite)
    {
        if (! contains (pack, name))
        {
            // A known pair reuses the views its key already holds; a new one is copied, as the
            // caller's views may not live as long as this.
            if (indexOf.count ({ pack, name }) > 0)
                add (pack, name);
            else
                add (keep (pack), keep (name));
        }
    }
    else if (const auto found = indexOf.find ({ pack, name }); found != indexOf.end())
    {
        entries[found->second].present = false;
    }
}

std::vector<FavouritesText::Pair> FavouritesText::getPairs (const std::vector<Pair>& listed) const
{
    std::vector<Pair> pairs;
    std::vector<bool> taken (entries.size(), false);

    const auto take = [&] (size_t index)
    {
        // Taken keeps a pair that listed names twice, or that the second pass meets again, to one
        // line; at most maximumLines pairs are taken.
        if (pairs.size() < maximumLines && entries[index].present && ! taken[index])
        {
            taken[index] = true;
            pairs.push_back (entries[index].pair);
        }
    };

    // A listed pair that is not in the text is skipped.
    for (const auto& pair : listed)
        if (const auto found = indexOf.find (pair); found != indexOf.end())
            take (found->second);

    for (size_t i = 0; i < entries.size(); ++i)
        take (i);

    return pairs;
}

juce::String FavouritesText::toText (const std::vector<Pair>& listed) const
{
    std::string result;

    for (const auto& [pack, name] : getPairs (listed))
        appendLine (result, pack, name);

    return juce::String::fromUTF8 (result.data(), (int) result.size());
}

bool FavouritesText::appendLine (std::string& destination, std::string_view pack, std::string_view name)
{
    // A pair refused here gives no line, so the text may hold fewer lines than getPairs returned
    // pairs.
    if (pack.empty() || pack.find_first_of ("\n\"/") != std::string_view::npos || name.empty())
        return false;

    destination.append (pack).append ("/");

    if (! needsQuotedForm (name))
    {
        destination.append (name).append ("\n");
        return true;
    }

    // For example, the name "A/B" in the USER pack gives `USER/"/A%2FB"`.
    destination.append ("\"/");

    for (const auto c : name)
    {
        if (needsEncoding ((unsigned char) c))
        {
            const char* digits = "0123456789ABCDEF";
            destination += '%';
            destination += digits[(unsigned char) c >> 4];
            destination += digits[(unsigned char) c & 15];
        }
        else
        {
            destination += c;
        }
    }

    destination.append ("\"\n");
    return true;
}
