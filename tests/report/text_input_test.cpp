/*
 * Byte strings go in through a file descriptor and come out of a TextInput as lines; the tests
 * compare those lines, the flags that describe the first read, and what read_into_field leaves in
 * a LineField. The usual order is attach, reads, checks of flags or error, then close. The
 * TextInput objects are static, so lines_of and each parameterized test reuse one object, which
 * must start every file afresh.
 */
#include "case_name.h"
#include "memory_file.h"
#include "sample_files.h"
#include "text_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every line of bytes as the report program reads it, cut to keep.
std::vector<std::string> lines_of(std::string_view bytes, std::size_t keep = TextInput::line_limit)
{
    static TextInput input;
    input.attach(memory_file(bytes));
    std::vector<std::string> lines;
    // Asking at_end before each read makes an empty file give no lines rather than one empty line.
    while (!input.at_end())
        lines.emplace_back(input.read_line(keep));
    input.close();
    return lines;
}

using Lines = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Test listings show a case by its name, not its bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineReading : public testing::TestWithParam<LineCase> { };

TEST_P(LineReading, SplitsAsTheServiceWroteIt)
{
    EXPECT_EQ(lines_of(GetParam().bytes), GetParam().lines);
}

// Only a CR LF pair ends a line, and byte 0x1A ends the whole file. Literals are broken after \x1a
// where a hex digit follows, because the escape would otherwise swallow that digit. The NUL case
// passes its length, 6, since a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReading,
    testing::Values(LineCase{"empty_file", "", {}},
                    LineCase{"starts_with_end_mark",
                             "\x1a"
                             "A\r\n",
                             {}},
                    LineCase{"one_line", "A\r\n", {"A"}}, LineCase{"last_line_without_end", "A\r\nB", {"A", "B"}},
                    LineCase{"extra_line_end_is_an_empty_line", "A\r\n\r\n", {"A", ""}},
                    LineCase{"end_mark_after_line_end_adds_nothing", "A\r\n\x1a", {"A"}},
                    LineCase{"end_mark_inside_a_line",
                             "AB\x1a"
                             "CD\r\nEF\r\n",
                             {"AB"}},
                    LineCase{"lone_line_feed_is_data", "A\nB\r\nC", {"A\nB", "C"}},
                    LineCase{"lone_carriage_return_is_data", "A\rB\r\n", {"A\rB"}},
                    LineCase{"carriage_return_at_the_very_end", "A\r", {"A\r"}},
                    LineCase{"line_feed_first_on_a_line", "A\r\n\nB\r\n", {"A", "\nB"}},
                    LineCase{"tab_and_nul_are_data", std::string("A\t\0B\r\n", 6), {std::string("A\t\0B", 4)}}),
    CaseName());

TEST(LineReading, KeepsTheFirstCharactersAndSkipsTheRest)
{
    EXPECT_EQ(lines_of(std::string(100, 'x') + "\r\nnext\r\n", 80), (Lines{std::string(80, 'x'), "next"}));
}

TEST(LineReading, LinesLongerThanTheBufferAreSkippedToTheirEnd)
{
    // The line end of the long line falls across two reads of the buffer.
    for (std::size_t length : {std::size_t{1} << 18, (std::size_t{1} << 18) - 1, (std::size_t{1} << 20) + 7}) {
        std::string bytes = "first\r\n" + std::string(length, 'y') + "\r\nlast\r\n";
        // Index 9 is the third y, as the first line takes indexes 0 to 6. A lone LF there must
        // stay data and not end the skipping early.
        bytes[9] = '\n';
        Lines expected{"first", "yy\nyy", "last"};
        EXPECT_EQ(lines_of(bytes, 5), expected) << length;
    }
}

TEST(LineReading, LinesAcrossTheFirstReadWhereverTheyStart)
{
    // A line that does not end in the first read is kept where it lies in
    // its page, which leaves it less room than the whole buffer.
    const std::size_t buffer = std::size_t{1} << 18;
    // Start 7 leaves exactly the five a's the first expected line needs, as its CR LF takes two
    // bytes.
    const std::size_t starts[] = {7, 4095, 4096, 4097, 70000};
    for (std::size_t start : starts) {
        // With buffer - start + 1 the last character is the first byte of the second read: from 7,
        // 262,138 characters reach offset 262,144. With buffer - 4096, start 4095 splits the CR LF
        // between the reads and 4096 puts the whole pair in the second.
        for (std::size_t length : {buffer - start + 1, buffer - 4096, buffer - 1, buffer + 300}) {
            std::string bytes =
                std::string(start - 2, 'a') + "\r\n" + "begin" + std::string(length - 5, 'y') + "\r\nlast\r\n";
            EXPECT_EQ(lines_of(bytes, 5), (Lines{"aaaaa", "begin", "last"})) << start << ' ' << length;
        }
    }
}

TEST(LineReading, LongLineWithoutAnyLineEnd)
{
    // No CR LF ever comes, so skipping has to stop at the end of the file, and the final CR must
    // not become a second line.
    EXPECT_EQ(lines_of(std::string(3'000'000, 'z') + "\r", 3), (Lines{"zzz"}));
}

TEST(LineReading, CarriageReturnAndLineFeedInDifferentReads)
{
    // A pipe hands the bytes over in the pieces they were written in.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    static TextInput input;
    input.attach(ends[0]);
    ASSERT_EQ(write(ends[1], "AB\r", 3), 3);
    // at_end has to fetch from the pipe while it holds only AB and CR; with both pieces written
    // first, one read could return them together.
    ASSERT_FALSE(input.at_end());
    ASSERT_EQ(write(ends[1], "\nCD", 3), 3);
    // Later reads would otherwise wait for more bytes instead of meeting the end of the file.
    close(ends[1]);
    EXPECT_EQ(input.read_line(80), "AB");
    EXPECT_EQ(input.read_line(80), "CD");
    EXPECT_TRUE(input.at_end());
    input.close();
}

TEST(LineReading, ReadFailureEndsTheFileAndIsKept)
{
    char name[] = "/tmp/text-input-XXXXXX";
    close(mkstemp(name));
    // Reading a descriptor opened for writing only fails with EBADF.
    int write_only = open(name, O_WRONLY);
    unlink(name);
    ASSERT_GE(write_only, 0);
    static TextInput input;
    input.attach(write_only);
    EXPECT_TRUE(input.at_end());
    EXPECT_EQ(input.error(), EBADF);
    input.close();
}

// Cases fill these members by position and leave trailing ones false, so a member added before the
// end would shift existing flags.
struct FirstReadCase {
    const char* name;
    std::string bytes;
    // True when the first read has an LF before any end mark and no CR LF pair, early or late.
    bool lone_line_feeds;
    // Only EF BB BF at the very start counts; the UTF-16 mark FE FF leaves this false.
    bool byte_order_mark = false;
    // Goes by the first line alone, which must end in CR CR LF.
    bool doubled_carriage_returns = false;
    // Needs a CR and no LF in the first read. A lone CR as its last byte is not enough, as
    // PairAcrossReads shows: the LF may open the next read.
    bool lone_carriage_returns = false;
    bool utf16 = false;
};

// count lines "x" ended by LF alone, filling the first read.
std::string line_feed_lines(std::size_t count)
{
    std::string lines;
    // At two bytes a line, 131,072 lines are exactly 262,144 bytes, so anything appended falls in
    // the second read.
    for (std::size_t i = 0; i < count; ++i)
        lines += "x\n";
    return lines;
}

class FirstRead : public testing::TestWithParam<FirstReadCase> { };

TEST_P(FirstRead, ShowsHowTheFileIsWritten)
{
    static TextInput input;
    input.attach(memory_file(GetParam().bytes));
    // Reading to the end before checking shows that later reads leave the flags alone.
    while (!input.at_end())
        input.read_line(TextInput::line_limit);
    EXPECT_EQ(input.lone_line_feeds(), GetParam().lone_line_feeds);
    EXPECT_EQ(input.byte_order_mark(), GetParam().byte_order_mark);
    EXPECT_EQ(input.doubled_carriage_returns(), GetParam().doubled_carriage_returns);
    EXPECT_EQ(input.lone_carriage_returns(), GetParam().lone_carriage_returns);
    EXPECT_EQ(input.utf16(), GetParam().utf16);
    input.close();
}

// The buffer takes 262,144 bytes a read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRead,
    testing::Values(
        FirstReadCase{"CarriageReturnLineFeed", "A\r\nB\r\n", false}, FirstReadCase{"LineFeed", "A\nB\n", true},
        // An LF inside a record of a CR LF file is data.
        FirstReadCase{"LineFeedFirst", "\nA\r\n", false}, FirstReadCase{"LineFeedInTheFirstRecord", "A\nB\r\n", false},
        FirstReadCase{"LaterLineFeedsAlone", "A\r\nB\nC\n", false},
        FirstReadCase{"NoLineFeed", "A\rB", false, false, false, true}, FirstReadCase{"EmptyFile", "", false},
        FirstReadCase{"LineFeedAfterTheEndMark", "A\x1a\n", false},
        FirstReadCase{"PairAcrossReads", std::string(262'143, 'x') + "\r\n", false},
        // Only the first read counts.
        FirstReadCase{"LineFeedOnlyAfterTheFirstRead", std::string(262'144, 'x') + "\n", false},
        FirstReadCase{"PairOnlyAfterTheFirstRead", line_feed_lines(131'072) + "A\r\n", true},
        FirstReadCase{"ByteOrderMark",
                      "\xEF\xBB\xBF"
                      "1\r\n",
                      false, true},
        FirstReadCase{"ByteOrderMarkWithLineFeeds",
                      "\xEF\xBB\xBF"
                      "1\n",
                      true, true},
        FirstReadCase{"ByteOrderMarkCutShort", "\xEF\xBB", false},
        FirstReadCase{"ByteOrderMarkLater", "1\r\n\xEF\xBB\xBF\r\n", false},
        FirstReadCase{"DoubledCarriageReturns", "1\r\r\nA\r\r\n", false, false, true},
        FirstReadCase{"DoubledCarriageReturnAtTheStart", "\r\r\n", false, false, true},
        FirstReadCase{"DoubledCarriageReturnOnALaterLine", "1\r\nA\r\r\n", false},
        FirstReadCase{"CarriageReturnBeforeALoneLineFeed", "1\r\rA\r\n", false},
        FirstReadCase{"CarriageReturnsAlone", "1\rA\r", false, false, false, true},
        FirstReadCase{"CarriageReturnsAloneOnlyAfterTheFirstRead", std::string(262'144, 'x') + "1\rA\r", false},
        FirstReadCase{"CarriageReturnsAloneAndALineFeed", "1\rA\rB\n", true},
        // UTF-16's CR LF is no pair of bytes, so its LF stands alone.
        FirstReadCase{"Utf16", utf16("1\r\nQuestion\r\n", true), true, false, false, false, true},
        FirstReadCase{"Utf16WithMark", "\xFE\xFF" + utf16("1\r\n", false), true, false, false, false, true}),
    CaseName());

TEST(LineField, ShorterLineLeavesEarlierCharactersBeyondIt)
{
    static TextInput input;
    LineField field;
    input.attach(memory_file("GROUPS\r\nM\r\n\r\n"));
    read_into_field(input, field);
    read_into_field(input, field);
    EXPECT_EQ(field.line(), "M");
    // Six characters are taken whatever the length says; M replaced only the G.
    EXPECT_EQ(std::string(field.text, 6), "MROUPS");
    read_into_field(input, field);
    // An empty line sets the length to 0 yet still puts a blank over the first character.
    EXPECT_EQ(field.length, 0u);
    EXPECT_EQ(std::string(field.text, 6), " ROUPS");
    input.close();
}

TEST(LineField, StartsAsZeroBytesAndHoldsEightyCharacters)
{
    static TextInput input;
    LineField field;
    EXPECT_EQ(field.text[1], '\0');
    input.attach(memory_file(std::string(81, 'q') + "\r\n"));
    read_into_field(input, field);
    EXPECT_EQ(field.line(), std::string(80, 'q'));
    input.close();
}

}
