/*
 * Checks how the first bytes read from a file are judged on two questions: whether they look like
 * UTF-16, and whether their lines end in lone carriage returns. A case holds the bytes and both
 * expected answers, and one test body puts both questions to the same bytes. The answers are
 * independent: UTF-16 text whose lines end in CR gives true twice.
 */
#include "case_name.h"
#include "first_read.h"
#include "sample_files.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct FirstReadCase {
    const char* name;
    // May hold NULs, so cases with NULs give their length or are built by utf16(): the marked text
    // FF FE 00 25 3A 26 would end after two bytes if taken from a plain literal.
    std::string read;
    bool utf16;
    // One LF-ended line is enough to make this false, as in "a\rb\nc\n". A CR that is the last
    // byte does not count either, since its LF may be yet to come.
    bool lone_carriage_returns;
};

class FirstRead : public testing::TestWithParam<FirstReadCase> { };

TEST_P(FirstRead, ShowsHowTheFileWasWritten)
{
    const FirstReadCase& c = GetParam();
    EXPECT_EQ(looks_like_utf16(c.read), c.utf16);
    EXPECT_EQ(lines_end_in_lone_cr(c.read), c.lone_carriage_returns);
}

// Eight characters make 16 bytes of UTF-16, the shortest text in the table that is recognised
// without a byte order mark; cut to 15 bytes it is not.
const std::string eight = "12345678";

// LittleEndianLines begins 39 00 0D 00 0A 00: its CR byte is followed by 00, so a search by single
// bytes would wrongly find a lone CR.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRead,
    testing::Values(FirstReadCase{"Empty", "", false, false},
                    FirstReadCase{"CarriageReturnLineFeed", "one\r\ntwo\r\n", false, false},
                    FirstReadCase{"LineFeedAlone", "one\ntwo\n", false, false},
                    FirstReadCase{"CarriageReturnAlone", "one\rtwo\r", false, true},
                    FirstReadCase{"OneLoneCarriageReturnAmongLineFeeds", "a\rb\nc\n", false, false},
                    FirstReadCase{"CarriageReturnEndingTheReadMayMeetItsLineFeed", "one\r", false, false},
                    FirstReadCase{"LittleEndianMark", "\xFF\xFE", true, false},
                    FirstReadCase{"BigEndianMark", "\xFE\xFF", true, false},
                    FirstReadCase{"MarkedTextOfAnyCharacters", std::string("\xFF\xFE\x00\x25\x3A\x26", 6), true, false},
                    FirstReadCase{"LittleEndianSixteenBytes", utf16(eight, true), true, false},
                    FirstReadCase{"BigEndianSixteenBytes", utf16(eight, false), true, false},
                    FirstReadCase{"FifteenBytesAreTooFew", utf16(eight, true).substr(0, 15), false, false},
                    FirstReadCase{"FourteenBytesAreTooFew", utf16("1234567", false), false, false},
                    FirstReadCase{"OddByteAtTheEndIsLeftOut", utf16(eight, true) + "x", true, false},
                    // Its CR LF is UTF-16's, so it is no lone CR.
                    FirstReadCase{"LittleEndianLines", utf16("9\r\nFrom: AL 3\r\n", true), true, false},
                    FirstReadCase{"LittleEndianLinesOfCarriageReturns", utf16("9\rFrom: AL 3\r", true), true, true},
                    FirstReadCase{"CharacterBeyondOneByteLaterOn", utf16(eight, true) + std::string("\x00\x25", 2),
                                  false, false},
                    FirstReadCase{"SwitchesOrderLaterOn", utf16(eight, true) + utf16(eight, false), false, false},
                    FirstReadCase{"NulsAlone", std::string(32, '\0'), false, false},
                    FirstReadCase{"NulFirstThenText",
                                  std::string("\0"
                                              "9\r\nFrom: AL 3\r\n",
                                              16)
                                      + eight,
                                  false, false},
                    FirstReadCase{"FewNulsInText", std::string("9\r\nFrom: A\0L 3\r\nx\0y\r\n", 21), false, false}),
    CaseName());

}
