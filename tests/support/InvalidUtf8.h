#pragma once

// Header-only: the unit tests and the host tests share it.

#include <string>
#include <vector>

namespace invalidutf8
{
/** Bytes that are not valid UTF-8, as a name from outside may hold them, and the text they are read
    as (in UTF-8): every byte that is not part of a well-formed sequence is its Latin-1 character. */
struct Case
{
    const char* label;
    std::string bytes;
    const char* read;
};

inline const std::vector<Case>& cases()
{
    static const std::vector<Case> table {
        { "lone lead byte at the end", "A\xc3", "A\xc3\x83" },
        { "Latin-1 name", "Caf\xe9", "Caf\xc3\xa9" },
        { "Latin-1 twice", "R\xe9sum\xe9", "R\xc3\xa9sum\xc3\xa9" },
        { "Latin-1 before more text", "Caf\xe9 Kick", "Caf\xc3\xa9 Kick" },
        { "Latin-1 umlaut", "M\xfcnchen", "M\xc3\xbcnchen" },
        { "lone continuation byte", "a\x80z", "a\xc2\x80z" },
        { "overlong two bytes", "\xc0\xaf", "\xc3\x80\xc2\xaf" },
        { "overlong ../", "\xc0\xae\xc0\xae\xc0\xafup", "\xc3\x80\xc2\xae\xc3\x80\xc2\xae\xc3\x80\xc2\xafup" },
        { "overlong three bytes", "\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf" },
        { "overlong four bytes", "\xf0\x80\x80\xaf", "\xc3\xb0\xc2\x80\xc2\x80\xc2\xaf" },
        { "encoded surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80" },
        { "0xFE", "\xfe", "\xc3\xbe" },
        { "0xFF", "\xff", "\xc3\xbf" },
        { "0xFF 0xFE", "\xff\xfe", "\xc3\xbf\xc3\xbe" },
        { "truncated four-byte sequence", "\xf0\x9f\x8e", "\xc3\xb0\xc2\x9f\xc2\x8e" },
        { "truncated three-byte sequence before text", "\xe2\x82x", "\xc3\xa2\xc2\x82x" },
        { "above U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80" },
    };
    return table;
}
} // namespace invalidutf8
