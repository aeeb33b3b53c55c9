/*
 * Checks how code page 437 bytes are turned into UTF-8, alone through utf8_of() and within a JSON
 * string through write_json_string(). The byte tests cover the control bytes, ASCII and spot
 * values of the upper half. The JSON cases add the quotes and escapes, and show where the two
 * differ: a tab stays a tab in the one and becomes \t in the other.
 */
#include "case_name.h"
#include "code_page_437.h"
#include "json_text.h"
#include "printable.h"
#include "written.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Both ends are included. The counter is an int, since a char could not count past its greatest
// value to end a range that reaches FFh.
std::string utf8_of_bytes(int first, int last)
{
    std::string text;
    for (int byte = first; byte <= last; ++byte)
        text += utf8_of(static_cast<char>(byte));
    return text;
}

// Spot values of each length in UTF-8; forms.code_page holds the whole
// upper half against python3's cp437 codec.
TEST(CodePage437, UpperHalfInOneToThreeBytes)
{
    EXPECT_EQ(utf8_of('A'), "A");
    EXPECT_EQ(utf8_of('\x80'), "\u00C7");  // Ç, the half's first
    EXPECT_EQ(utf8_of('\x9E'), "\u20A7");  // ₧
    EXPECT_EQ(utf8_of('\xB0'), "\u2591");  // ░
    EXPECT_EQ(utf8_of('\xE1'), "\u00DF");  // ß, not a beta
    EXPECT_EQ(utf8_of('\xE6'), "\u00B5");  // µ
    EXPECT_EQ(utf8_of('\xFE'), "\u25A0");  // ■
    EXPECT_EQ(utf8_of('\xFF'), "\u00A0");  // the no-break space, the last
}

TEST(CodePage437, ControlBytesAsTheirPicturesTheTabAsItIs)
{
    // NUL becomes a space, so the result holds no NUL, and the tab alone is kept as a control; CR
    // and LF turn into pictures like the rest.
    EXPECT_EQ(utf8_of_bytes(0x00, 0x1F), " ☺☻♥♦♣♠•◘\t◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    EXPECT_EQ(utf8_of('\x7F'), "⌂");
}

TEST(CodePage437, AsciiStaysAsItIs)
{
    std::string ascii;
    // Stops before 7Fh, which has a picture of its own, and so never steps a signed char beyond
    // its maximum of 127.
    for (char byte = 0x20; byte < 0x7F; ++byte)
        ascii += byte;
    EXPECT_EQ(utf8_of_bytes(0x20, 0x7E), ascii);
}

struct JsonCase {
    std::string name;
    std::string text;
    // Includes the enclosing quotes, so empty text gives two characters.
    std::string json;
};

class JsonString : public testing::TestWithParam<JsonCase> { };

TEST_P(JsonString, IsWritten)
{
    const JsonCase& test = GetParam();
    EXPECT_EQ(printable(written([&](Output& out) { write_json_string(out, test.text); })), printable(test.json));
}

// Only the quote, the backslash and the tab gain a backslash; CR and LF need none, as they are
// already pictures. In UpperHalf the literal is split before "5" because a hex escape takes every
// hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(Cases, JsonString,
                         testing::Values(JsonCase{"Empty", "", "\"\""},
                                         JsonCase{"Plain", "From a friend", "\"From a friend\""},
                                         JsonCase{"QuoteAndBackslash", "say \"C:\\DOS\"", "\"say \\\"C:\\\\DOS\\\"\""},
                                         JsonCase{"Tab", "a\tb", "\"a\\tb\""},
                                         JsonCase{"ControlBytesAsPictures", "\r\n\x01\x7F", "\"♪◙☺⌂\""},
                                         JsonCase{"Nul", std::string("a\0b", 3), "\"a b\""},
                                         JsonCase{"UpperHalf",
                                                  "Caf\x82 \xC4\xC4 \x9C"
                                                  "5",
                                                  "\"Café ── £5\""}),
                         CaseName());

}
